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
// longline.offscreen, LongLineTest::aButtonAnswersAfterALongLine.
//
// The output box (headblockbox.cpp) takes its wrap mode from here.
#pragma once

#include <QStringView>
#include <QTextOption>

class QTextDocument;

namespace headwright {

// How the output box wraps a text without a long run, and one with.
inline constexpr QTextOption::WrapMode WordWrap = QTextOption::WrapAtWordBoundaryOrAnywhere;
inline constexpr QTextOption::WrapMode QuickWrap = QTextOption::WrapAnywhere;

// Whether `text` holds a run too long to wrap at word boundaries quickly.
bool HasLongRun(QStringView text);

// Whether a block of `document` that the change of `added` characters at
// `position` touched holds such a run.
bool ChangeHasLongRun(const QTextDocument& document, int position, int added);

} // namespace headwright
