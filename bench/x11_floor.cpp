// The floor below the toolkit: a bare X11 window of Headwright's size, mapped
// and filled once. Prints the time since HEADWRIGHT_BENCH_T0 and the resident
// memory at that moment, as the first-paint probe does for Qt programs.
#include <X11/Xlib.h>
#include <cstdio>
#include <cstdlib>
#include <ctime>
#include <unistd.h>

int main() {
    Display* display = XOpenDisplay(nullptr);
    if (!display) {
        std::fprintf(stderr, "x11_floor: no display\n");
        return 1;
    }
    const int screen = DefaultScreen(display);
    const Window window =
        XCreateSimpleWindow(display, RootWindow(display, screen), 0, 0, 312, 232, 0,
                            BlackPixel(display, screen), WhitePixel(display, screen));
    XSelectInput(display, window, ExposureMask);
    XMapWindow(display, window);
    const GC gc = XCreateGC(display, window, 0, nullptr);
    for (;;) {
        XEvent event;
        XNextEvent(display, &event);
        if (event.type == Expose) {
            XFillRectangle(display, window, gc, 16, 24, 145, 25);
            XSync(display, False);
            break;
        }
    }
    timespec ts{};
    clock_gettime(CLOCK_MONOTONIC, &ts);
    const char* t0 = std::getenv("HEADWRIGHT_BENCH_T0");
    const long long start = t0 ? std::atoll(t0) : 0;
    long pages = 0, resident = 0;
    if (FILE* f = std::fopen("/proc/self/statm", "r")) {
        if (std::fscanf(f, "%ld %ld", &pages, &resident) != 2) {
            resident = 0;
        }
        std::fclose(f);
    }
    std::printf("%.3f %ld\n", double(ts.tv_sec * 1'000'000'000LL + ts.tv_nsec - start) / 1e6,
                resident * (sysconf(_SC_PAGESIZE) / 1024));
    return 0;
}
