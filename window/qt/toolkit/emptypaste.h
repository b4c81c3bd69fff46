// Workaround: pasting an empty clipboard into the output box crashes the
// toolkit.
//
// The fault: the toolkit's QWidgetTextControl::insertFromMimeData reads the
// first of a source's formats without asking whether there are any, so a
// paste or a middle click with nothing owning the clipboard or the selection
// (its owner gone, or a clipboard never set) ends the program (status 139).
// Seen on Qt 6.4.2 (Debian 12). The toolkit's bug tracker has it as
// QTBUG-110070, mended in Qt 6.4.3 and 6.5.0; measured absent on Qt 6.8.2
// (Debian 13).
//
// Shown by the ctest lane robustness.offscreen, RobustnessTest::
// theToolkitCrashesOnAnEmptyPasteExactlyWhereTheWorkaroundIsOn (the toolkit's
// own paste of an empty source, in a process of its own, crashes where and
// only where EmptyPasteFaultPresent is true) and
// RobustnessTest::anEmptyClipboardPastesNothing (the box, on every version);
// and on a real X server by robustness.x11,
// RobustnessTest::pastingNothingOrAPictureChangesNothing, and
// robustness.empty-paste.x11 (empty_paste_test.sh, the real program).
//
// The check is the version the program is built with: the toolkit it runs
// with is never older. When no supported toolkit is older than 6.4.3, delete
// this file and its one use in headblockbox.cpp.
#pragma once

#include <QtGlobal>

namespace headwright {

// Whether the toolkit's own paste crashes on a source without formats, so
// that the output box must not hand it one.
inline constexpr bool EmptyPasteFaultPresent = QT_VERSION < QT_VERSION_CHECK(6, 4, 3);

} // namespace headwright
