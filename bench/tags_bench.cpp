// A click on Tags until the output box holds the head block and has been
// painted, against the toolkit alone setting the same finished text into the
// same box, and the composer's share of the click. Runs on Qt's offscreen
// platform with every box it reads holding 1 Ki, 64 Ki and 1 Mi characters,
// alternating the two, and prints medians. Checks that nothing was cut and
// that typing into the box still works afterwards.
#include "form1.h"
#include "headblock.h"
#include "headblockbox.h"
#include "program.h"

#include <QApplication>
#include <QElapsedTimer>
#include <QKeyEvent>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QPushButton>
#include <algorithm>
#include <cstdio>
#include <ctime>
#include <vector>

using headwright::Form1;
using headwright::HeadBlockBox;

namespace {

QString Text(int length) {
    const QString words = QStringLiteral("head block, meta tags für Ωmega ");
    QString s;
    s.reserve(length);
    while (s.size() < length) {
        s.append(words.left(length - s.size()));
    }
    return s;
}

double Median(std::vector<double> v) {
    std::sort(v.begin(), v.end());
    return v[v.size() / 2];
}

// The time this thread has spent on a processor, in milliseconds: what the
// other programs on a busy machine take from it is left out, so the two sides
// compare from run to run.
double ThreadMs() {
    timespec now{};
    clock_gettime(CLOCK_THREAD_CPUTIME_ID, &now);
    return double(now.tv_sec) * 1e3 + double(now.tv_nsec) / 1e6;
}

double Ms(const QElapsedTimer& t) {
    return double(t.nsecsElapsed()) / 1e6;
}

} // namespace

int main(int argc, char* argv[]) {
    qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication app(argc, argv);
    // Set up as the program is, its memory included.
    headwright::SetUpProgram();
    Form1 window;
    window.show();
    QCoreApplication::processEvents();

    auto* output = window.findChild<HeadBlockBox*>(QStringLiteral("Text5"));
    auto* tags = window.findChild<QPushButton*>(QStringLiteral("Command1"));
    const QString hint = output->text();
    // The toolkit alone: a plain box of the toolkit's in the output box's
    // place, with its font, size and wrapping, shown in its stead while it is
    // timed, so that none of the output box's own work is counted on its side.
    auto* plain = new QPlainTextEdit(output->parentWidget());
    plain->setGeometry(output->geometry());
    plain->setFont(output->font());
    plain->setVerticalScrollBarPolicy(output->verticalScrollBarPolicy());
    plain->setHorizontalScrollBarPolicy(output->horizontalScrollBarPolicy());
    plain->setLineWrapMode(output->lineWrapMode());
    plain->setTabChangesFocus(true);
    plain->hide();
    const auto showOnly = [&](QWidget* shown, QWidget* hidden) {
        hidden->hide();
        shown->show();
    };

    std::printf("Tags on values of N characters each (median ms of processor time, "
                "offscreen; the ratio is the median of each pair's)\n");
    std::printf("%-6s %5s %12s %12s %8s %12s %8s %s\n", "N", "runs", "Tags", "toolkit", "ratio",
                "composer", "share", "goal");
    bool allMet = true;
    const std::pair<const char*, int> sizes[] = {
        {"1Ki", 1024}, {"64Ki", 64 * 1024}, {"1Mi", 1024 * 1024}};
    for (const auto& [label, n] : sizes) {
        // Every box Tags reads holds the value.
        for (const headwright::form::TagSource& source : headwright::form::TagSources) {
            const auto& name = headwright::form::Controls[source.box].name;
            window.findChild<QLineEdit*>(QLatin1String(name.data(), qsizetype(name.size())))
                ->setText(Text(n));
        }
        const std::u16string value = Text(n).toStdU16String();
        const headwright::TagFields fields =
            headwright::form::FieldsFromBoxes([&](std::size_t) { return value; });
        const QString finished = QString::fromStdU16String(headwright::ComposeHeadBlock(fields));

        const int runs = n >= 1024 * 1024 ? 15 : 31;
        std::vector<double> withTags, alone, composing, ratios, wall;
        bool whole = true;
        auto timeTags = [&] {
            showOnly(output, plain);
            output->setText(hint);
            QCoreApplication::processEvents();
            QElapsedTimer t;
            t.start();
            const double start = ThreadMs();
            tags->click();
            QCoreApplication::processEvents();
            withTags.push_back(ThreadMs() - start);
            wall.push_back(Ms(t));
            whole = whole && output->text() == finished;
        };
        auto timeToolkit = [&] {
            showOnly(plain, output);
            // In the wrap mode the output box takes for this text.
            plain->setWordWrapMode(output->wordWrapMode());
            plain->setPlainText(hint);
            QCoreApplication::processEvents();
            const double start = ThreadMs();
            plain->setPlainText(finished);
            QCoreApplication::processEvents();
            alone.push_back(ThreadMs() - start);
        };
        // The composer alone, from the values to the finished text as the
        // box takes it.
        auto timeComposer = [&] {
            const double start = ThreadMs();
            const QString text = QString::fromStdU16String(headwright::ComposeHeadBlock(fields));
            composing.push_back(ThreadMs() - start);
            whole = whole && text.size() == finished.size();
        };
        // Alternating which goes first, so that neither always finds the
        // other's caches warm.
        for (int i = 0; i < runs; ++i) {
            if (i % 2 == 0) {
                timeTags();
                timeToolkit();
            } else {
                timeToolkit();
                timeTags();
            }
            ratios.push_back(withTags.back() / alone.back());
            timeComposer();
        }
        const double a = Median(withTags), b = Median(alone), ratio = Median(ratios);
        const double c = Median(composing), share = c / a;
        // The goal is the ratio; below a millisecond the two are within noise
        // of each other, so the frame budget is the one that counts there.
        const bool met = ratio <= 1.02 || (a < 1.0 && b < 1.0);
        const bool frame = n != 1024 || Median(wall) < 16.0;
        allMet = allMet && met && frame && whole;
        std::printf("%-6s %5d %12.3f %12.3f %8.3f %12.3f %7.2f%% %s%s%s\n", label, runs, a, b,
                    ratio, c, 100.0 * share, met ? "<= 1.02 met" : "<= 1.02 MISSED",
                    n == 1024 ? (frame ? ", under 16 ms" : ", NOT under 16 ms") : "",
                    whole ? "" : ", TEXT CUT OR CHANGED");
    }

    // After the largest, typing into the box still works and is answered.
    showOnly(output, plain);
    tags->click();
    QCoreApplication::processEvents();
    output->setFocus();
    const qsizetype before = output->toPlainText().size();
    QElapsedTimer t;
    t.start();
    QKeyEvent press(QEvent::KeyPress, Qt::Key_X, Qt::NoModifier, QStringLiteral("x"));
    QKeyEvent release(QEvent::KeyRelease, Qt::Key_X, Qt::NoModifier, QStringLiteral("x"));
    QApplication::sendEvent(output, &press);
    QApplication::sendEvent(output, &release);
    QCoreApplication::processEvents();
    const bool typed = output->toPlainText().size() == before + 1;
    std::printf("typing one character into the 4 Mi-character box: %.1f ms, %s\n", Ms(t),
                typed ? "typed" : "NOT TYPED");
    return allMet && typed ? 0 : 1;
}
