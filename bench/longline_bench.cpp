// Long lines without a space: pasted into the output box, composed there by
// Tags from a long title, and held in a single-line box. Prints how long each
// takes until the window has painted it, per Mi characters, to show that the
// cost grows with the length and not its square; beside it, for short ones, the
// toolkit's own box wrapping at word boundaries, whose cost does grow with the
// square. Then Clear and Tags right after a long line in the output box, and
// each key that deletes a long line from a single-line box at once. Runs on
// Qt's offscreen platform.
#include "form1.h"
#include "headblockbox.h"

#include <QApplication>
#include <QClipboard>
#include <QElapsedTimer>
#include <QEventLoop>
#include <QKeyEvent>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QTimer>
#include <cstdio>
#include <ctime>

using headwright::Form1;
using headwright::HeadBlockBox;

namespace {

constexpr qsizetype Ki = 1024, Mi = 1024 * Ki;

double Ms(const QElapsedTimer& t) {
    return double(t.nsecsElapsed()) / 1e6;
}

double CpuSeconds() {
    timespec t{};
    clock_gettime(CLOCK_PROCESS_CPUTIME_ID, &t);
    return double(t.tv_sec) + double(t.tv_nsec) / 1e9;
}

void Key(QWidget* w, Qt::Key key, Qt::KeyboardModifiers modifiers = {}, const QString& text = {}) {
    QKeyEvent press(QEvent::KeyPress, key, modifiers, text);
    QKeyEvent release(QEvent::KeyRelease, key, modifiers, text);
    QApplication::sendEvent(w, &press);
    QApplication::sendEvent(w, &release);
}

// Until everything pending is handled and the window painted.
void Settle(QWidget* window) {
    QCoreApplication::processEvents();
    window->repaint();
    QCoreApplication::processEvents();
}

void PasteOver(QWidget* box, QWidget* window) {
    box->setFocus();
    Key(box, Qt::Key_A, Qt::ControlModifier);
    Key(box, Qt::Key_V, Qt::ControlModifier);
    Settle(window);
}

const char* Label(qsizetype n) {
    static char label[32];
    if (n >= Mi) {
        std::snprintf(label, sizeof label, "%lldMi", static_cast<long long>(n / Mi));
    } else {
        std::snprintf(label, sizeof label, "%lldKi", static_cast<long long>(n / Ki));
    }
    return label;
}

} // namespace

int main(int argc, char* argv[]) {
    qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication app(argc, argv);
    bool met = true;

    std::printf("The toolkit's box, wrapping at word boundaries (ms)\n");
    std::printf("%-6s %10s %10s\n", "N", "ms", "ms/Mi");
    {
        QPlainTextEdit box;
        box.setLineWrapMode(QPlainTextEdit::WidgetWidth);
        box.setWordWrapMode(QTextOption::WrapAtWordBoundaryOrAnywhere);
        box.resize(289, 65);
        box.show();
        QCoreApplication::processEvents();
        for (const qsizetype n : {16 * Ki, 64 * Ki, 128 * Ki, 256 * Ki}) {
            QElapsedTimer t;
            t.start();
            box.setPlainText(QString(n, QLatin1Char('x')));
            Settle(&box);
            std::printf("%-6s %10.0f %10.0f\n", Label(n), Ms(t), Ms(t) * double(Mi) / double(n));
        }
    }

    Form1 window;
    window.show();
    window.activateWindow();
    QCoreApplication::processEvents();
    auto* output = window.findChild<HeadBlockBox*>(QStringLiteral("Text5"));
    auto* title = window.findChild<QLineEdit*>(QStringLiteral("Text2"));
    auto* tags = window.findChild<QPushButton*>(QStringLiteral("Command1"));
    auto* clear = window.findChild<QPushButton*>(QStringLiteral("Command2"));

    std::printf("\nHeadwright, a line of N characters without a space (ms)\n");
    std::printf("%-6s %10s %10s %10s %10s %12s\n", "N", "pasted", "ms/Mi", "Tags", "ms/Mi",
                "keystroke");
    double perMi1 = 0, perMiLast = 0;
    for (const qsizetype n : {128 * Ki, 1 * Mi, 4 * Mi, 16 * Mi}) {
        const QString line(n, QLatin1Char('x'));
        QApplication::clipboard()->setText(line);
        clear->click();
        Settle(&window);
        QElapsedTimer t;
        t.start();
        PasteOver(output, &window);
        const double pasted = Ms(t);
        t.restart();
        Key(output, Qt::Key_End, Qt::ControlModifier);
        Key(output, Qt::Key_Exclam, {}, QStringLiteral("!"));
        Settle(&window);
        const double keystroke = Ms(t);
        const bool whole = output->text().size() == n + 1;

        PasteOver(title, &window);
        t.restart();
        tags->click();
        Settle(&window);
        const double composed = Ms(t);
        const double perMi = pasted * double(Mi) / double(n);
        std::printf("%-6s %10.0f %10.0f %10.0f %10.0f %12.0f%s\n", Label(n), pasted, perMi,
                    composed, composed * double(Mi) / double(n), keystroke,
                    whole ? "" : "  TEXT CUT");
        met = met && whole;
        if (n == Mi) {
            perMi1 = perMi;
            // Goal: a 1 Mi line shows within a few seconds.
            met = met && pasted < 3000 && composed < 3000;
        }
        perMiLast = perMi;
    }
    // Goal: 16 Mi costs no more per character than twice what 1 Mi does.
    const bool proportional = perMiLast <= 2 * perMi1;
    std::printf("16 Mi per Mi against 1 Mi per Mi: %.2f, goal <= 2 %s\n", perMiLast / perMi1,
                proportional ? "met" : "MISSED");
    met = met && proportional;

    std::printf("\nClear and Tags right after a line of N characters without a space in the "
                "output box (ms, goal 1000)\n");
    std::printf("%-6s %10s %10s\n", "N", "Clear", "Tags");
    for (const qsizetype n : {1 * Mi, 16 * Mi}) {
        double taken[2] = {};
        for (int i = 0; i < 2; ++i) {
            clear->click();
            Settle(&window);
            QApplication::clipboard()->setText(QString(n, QLatin1Char('a')));
            PasteOver(output, &window);
            QElapsedTimer t;
            t.start();
            (i == 0 ? clear : tags)->click();
            Settle(&window);
            taken[i] = Ms(t);
        }
        const bool quick = taken[0] < 1000 && taken[1] < 1000;
        std::printf("%-6s %10.0f %10.0f %s\n", Label(n), taken[0], taken[1],
                    quick ? "met" : "MISSED");
        met = met && quick;
    }

    std::printf("\nA key that deletes 16 Mi characters from a single-line box at once (ms)\n");
    {
        struct Deletion {
            const char* name;
            Qt::Key before; // Home, End, or A for Ctrl+A
            Qt::Key key;
            Qt::KeyboardModifiers modifiers;
        };
        const Deletion deletions[] = {
            {"End Ctrl+Backspace", Qt::Key_End, Qt::Key_Backspace, Qt::ControlModifier},
            {"Home Ctrl+Delete", Qt::Key_Home, Qt::Key_Delete, Qt::ControlModifier},
            {"Ctrl+A Shift+Backspace", Qt::Key_A, Qt::Key_Backspace, Qt::ShiftModifier},
            {"Ctrl+A Ctrl+Delete", Qt::Key_A, Qt::Key_Delete, Qt::ControlModifier},
            {"Ctrl+A keypad Delete", Qt::Key_A, Qt::Key_Delete, Qt::KeypadModifier},
        };
        const QString line(16 * Mi, QLatin1Char('w'));
        for (const Deletion& d : deletions) {
            title->setText(line);
            title->setFocus();
            Key(title, d.before, d.before == Qt::Key_A ? Qt::ControlModifier : Qt::NoModifier);
            QElapsedTimer t;
            t.start();
            Key(title, d.key, d.modifiers);
            Settle(&window);
            std::printf("%-24s %8.0f%s\n", d.name, Ms(t),
                        title->text().isEmpty() ? "" : "  LEFT TEXT");
            met = met && title->text().isEmpty();
        }
    }

    std::printf("\nA single-line box holding 16 Mi characters\n");
    {
        clear->click();
        Settle(&window);
        QString words = QStringLiteral("head block, meta tags für Ωmega ").repeated(Mi / 2);
        QApplication::clipboard()->setText(words);
        QElapsedTimer t;
        t.start();
        PasteOver(title, &window);
        std::printf("pasted and shown:       %8.0f ms\n", Ms(t));
        t.restart();
        title->repaint();
        std::printf("one repaint:            %8.0f ms\n", Ms(t));
        t.restart();
        Key(title, Qt::Key_End);
        Key(title, Qt::Key_Exclam, {}, QStringLiteral("!"));
        Settle(&window);
        std::printf("a keystroke answered:   %8.0f ms (goal 1000: %s)\n", Ms(t),
                    Ms(t) < 1000 ? "met" : "not met, left to the toolkit");
        const double cpu = CpuSeconds();
        t.restart();
        QEventLoop idle;
        QTimer::singleShot(3000, &idle, &QEventLoop::quit);
        idle.exec();
        const double share = (CpuSeconds() - cpu) / (double(t.elapsed()) / 1000.0);
        std::printf("idle, focus in the box: %8.1f %% of a core (goal 5: %s)\n", share * 100,
                    share < 0.05 ? "met" : "MISSED");
        met = met && share < 0.05 && title->text().size() == words.size() + 1;
    }
    return met ? 0 : 1;
}
