// Workaround: the toolkit's word wrap is slow on a long run without spaces.
//
// The fault: laying a paragraph out at word boundaries (QTextLayout, behind
// the output box) costs the square of the length of each run between break
// opportunities, so a line of 1 Mi characters without a space took 78 s to
// show and kept the window from answering; wrapping anywhere costs only the
// line's length. A limitation of the toolkit's layout, not a bug with a
// mended release: seen on Qt 6.4.2 (Debian 12) and Qt 6.8.2 (Debian 13), so
// it is on for every version.
//
// Shown by the ctest lane robustness.offscreen,
// RobustnessTest::aLongLineWithoutSpacesShowsQuickly and
// RobustnessTest::theOutputWrapsAtWordsAgainAfterALongLine, and by
// longline.offscreen, LongLineTest::aButtonAnswersAfterALongLine; what the
// check for a long run costs, by
// LongLineTest::theLongRunScanReadsNoCharacterMoreThanTwice.
//
// The output box (headblockbox.cpp) takes its wrap mode from here.
#pragma once

#include "form.h"

#include <QChar>
#include <QStringView>
#include <QTextOption>

class QTextDocument;

namespace headwright {

// How the output box wraps a text without a long run, and one with.
inline constexpr QTextOption::WrapMode WordWrap = QTextOption::WrapAtWordBoundaryOrAnywhere;
inline constexpr QTextOption::WrapMode QuickWrap = QTextOption::WrapAnywhere;

// The design's limit: a run of more than this many characters with no space,
// tab or line break in it wraps anywhere rather than at word boundaries. A
// run longer than this fills many of the box's rows either way, so wrapping
// it anywhere shows it the same.
inline constexpr auto LongestQuickRun = static_cast<qsizetype>(form::LongestQuickRun);

// Only a space or a tab is sure to let a line break: everything else counts
// towards a run, which at worst wraps anywhere a text that would have broken.
inline bool BreaksRun(QChar c) {
    return c == QLatin1Char(' ') || c == QLatin1Char('\t') || c == QLatin1Char('\n') ||
           c == QLatin1Char('\r') || c == QChar::ParagraphSeparator || c == QChar::LineSeparator;
}

// Whether `text` (anything with size() and operator[] giving a QChar) holds
// a run too long to wrap at word boundaries quickly. A run that may start at
// `from` is too long unless one of the next LongestQuickRun + 1 characters
// breaks it; looking from the far end of that window back finds the last
// break in it, after which the next run may start, so a text with a break
// every few characters is read only about once every LongestQuickRun
// characters, and no character is read more than twice.
template <typename Text> bool HasLongRunIn(const Text& text) {
    qsizetype from = 0;
    while (text.size() - from > LongestQuickRun) {
        qsizetype at = from + LongestQuickRun;
        while (at >= from && !BreaksRun(text[at])) {
            --at;
        }
        if (at < from) {
            return true;
        }
        from = at + 1;
    }
    return false;
}

inline bool HasLongRun(QStringView text) {
    return HasLongRunIn(text);
}

// Whether a block of `document` that the change of `added` characters at
// `position` touched holds such a run.
bool ChangeHasLongRun(const QTextDocument& document, int position, int added);

} // namespace headwright
