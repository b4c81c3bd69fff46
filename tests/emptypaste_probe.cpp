// The toolkit's own paste of a source without formats into a multi-line box,
// with nothing of the program's between: prints "survived" and ends with 0
// where the toolkit handles such a source, and crashes where the toolkit has
// the fault that window/qt/toolkit/emptypaste.h mends. Run by the robustness
// test in a process of its own.
#include <QApplication>
#include <QMimeData>
#include <QPlainTextEdit>
#include <cstdio>
#include <sys/resource.h>

namespace {

// The toolkit's box, its paste of a source opened to the probe.
class Box : public QPlainTextEdit {
public:
    using QPlainTextEdit::insertFromMimeData;
};

} // namespace

int main(int argc, char** argv) {
    // A crash is what this probe looks for; it leaves no core file behind.
    const rlimit none{0, 0};
    setrlimit(RLIMIT_CORE, &none);
    QApplication app(argc, argv);
    Box box;
    box.setPlainText(QStringLiteral("unchanged"));
    box.selectAll();
    const QMimeData empty;
    box.insertFromMimeData(&empty);
    const bool unchanged = box.toPlainText() == QLatin1String("unchanged");
    std::printf("%s\n", unchanged ? "survived" : "changed");
    return unchanged ? 0 : 1;
}
