// A click on Tags until the output box holds the head block and has been
// painted, against the toolkit alone setting the same finished text into the
// same box. Runs on Qt's offscreen platform with four values of 1 Ki, 64 Ki and
// 1 Mi characters each, alternating the two, and prints medians. Checks that
// nothing was cut and that typing into the box still works afterwards.
#include "form1.h"
#include "headblock.h"
#include "headblockbox.h"

#include <QApplication>
#include <QElapsedTimer>
#include <QKeyEvent>
#include <QLineEdit>
#include <QPushButton>
#include <algorithm>
#include <cstdio>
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

double Ms(const QElapsedTimer& t) {
    return double(t.nsecsElapsed()) / 1e6;
}

} // namespace

int main(int argc, char* argv[]) {
    qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication app(argc, argv);
    Form1 window;
    window.show();
    QCoreApplication::processEvents();

    auto* output = window.findChild<HeadBlockBox*>(QStringLiteral("Text5"));
    auto* tags = window.findChild<QPushButton*>(QStringLiteral("Command1"));
    const char* boxes[] = {"Text1", "Text2", "Text3", "Text4"};
    const QString hint = output->text();

    std::printf("Tags on four values of N characters each (median ms, offscreen)\n");
    std::printf("%-6s %5s %12s %12s %8s %s\n", "N", "runs", "Tags", "toolkit", "ratio", "goal");
    bool allMet = true;
    const std::pair<const char*, int> sizes[] = {
        {"1Ki", 1024}, {"64Ki", 64 * 1024}, {"1Mi", 1024 * 1024}};
    for (const auto& [label, n] : sizes) {
        headwright::TagFields fields;
        for (const char* name : boxes) {
            window.findChild<QLineEdit*>(QLatin1String(name))->setText(Text(n));
        }
        fields.Keywords = Text(n).toStdU16String();
        fields.Title = fields.Author = fields.Description = fields.Keywords;
        const QString finished = QString::fromStdU16String(headwright::ComposeHeadBlock(fields));

        const int runs = n >= 1024 * 1024 ? 9 : 21;
        std::vector<double> withTags, alone;
        bool whole = true;
        auto timeTags = [&] {
            output->setText(hint);
            QCoreApplication::processEvents();
            QElapsedTimer t;
            t.start();
            tags->click();
            QCoreApplication::processEvents();
            withTags.push_back(Ms(t));
            whole = whole && output->text() == finished;
        };
        auto timeToolkit = [&] {
            output->setText(hint);
            QCoreApplication::processEvents();
            QElapsedTimer t;
            t.start();
            output->setPlainText(finished);
            QCoreApplication::processEvents();
            alone.push_back(Ms(t));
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
        }
        const double a = Median(withTags), b = Median(alone), ratio = a / b;
        // The goal is the ratio; below a millisecond the two are within noise
        // of each other, so the frame budget is the one that counts there.
        const bool met = ratio <= 1.10 || (a < 1.0 && b < 1.0);
        const bool frame = n != 1024 || a < 16.0;
        allMet = allMet && met && frame && whole;
        std::printf("%-6s %5d %12.3f %12.3f %8.3f %s%s%s\n", label, runs, a, b, ratio,
                    met ? "<= 1.10 met" : "<= 1.10 MISSED",
                    n == 1024 ? (frame ? ", under 16 ms" : ", NOT under 16 ms") : "",
                    whole ? "" : ", TEXT CUT OR CHANGED");
    }

    // After the largest, typing into the box still works and is answered.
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
