// Loaded into a Qt program with LD_PRELOAD, so that the program itself is
// measured unchanged: at the first paint of any window it prints the time
// since HEADWRIGHT_BENCH_T0 (nanoseconds on CLOCK_MONOTONIC, set by the
// launcher just before exec) and the resident memory at that moment, then
// ends the process.
#include <QCoreApplication>
#include <QEvent>
#include <QTimer>
#include <QWidget>
#include <cstdio>
#include <cstdlib>
#include <ctime>
#include <unistd.h>

namespace {

long long NowNs() {
    timespec ts{};
    clock_gettime(CLOCK_MONOTONIC, &ts);
    return ts.tv_sec * 1'000'000'000LL + ts.tv_nsec;
}

long ResidentKb() {
    long pages = 0, resident = 0;
    if (FILE* f = std::fopen("/proc/self/statm", "r")) {
        if (std::fscanf(f, "%ld %ld", &pages, &resident) != 2) {
            resident = 0;
        }
        std::fclose(f);
    }
    return resident * (sysconf(_SC_PAGESIZE) / 1024);
}

class FirstPaint : public QObject {
public:
    using QObject::QObject;

protected:
    bool eventFilter(QObject* watched, QEvent* event) override {
        if (!seen_ && event->type() == QEvent::Paint && watched->isWidgetType()) {
            seen_ = true;
            // Runs once the whole window has been painted and flushed.
            QTimer::singleShot(0, [] {
                const char* t0 = std::getenv("HEADWRIGHT_BENCH_T0");
                const long long start = t0 ? std::atoll(t0) : 0;
                std::printf("%.3f %ld\n", double(NowNs() - start) / 1e6, ResidentKb());
                std::fflush(stdout);
                std::_Exit(0);
            });
        }
        return false;
    }

private:
    bool seen_ = false;
};

void Install() {
    qApp->installEventFilter(new FirstPaint(qApp));
}

} // namespace

Q_COREAPP_STARTUP_FUNCTION(Install)
