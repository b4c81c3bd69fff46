// Starts a program with HEADWRIGHT_BENCH_T0 set to the moment just before
// exec (nanoseconds on CLOCK_MONOTONIC), so that start-up is measured from
// the process's own start.
//   launch PROGRAM [ARG...]
#include <cstdio>
#include <ctime>
#include <string>
#include <unistd.h>

int main(int argc, char* argv[]) {
    if (argc < 2) {
        std::fprintf(stderr, "usage: launch PROGRAM [ARG...]\n");
        return 2;
    }
    timespec ts{};
    clock_gettime(CLOCK_MONOTONIC, &ts);
    const std::string t0 = std::to_string(ts.tv_sec * 1'000'000'000LL + ts.tv_nsec);
    setenv("HEADWRIGHT_BENCH_T0", t0.c_str(), 1);
    execv(argv[1], argv + 1);
    std::perror("launch");
    return 127;
}
