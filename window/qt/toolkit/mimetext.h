// Workaround: the toolkit asks a clipboard's owner the same question again
// and again, and on X11 waits its fixed 5 s for each answer that never comes.
//
// The fault: QXcbClipboard waits up to 5 s for each answer from another
// program, settable by nothing, and the toolkit asks again where it has just
// asked: QMimeData::hasText asks twice (for text and for links), and
// QClipboard::text three times where the source never answers, and
// QMimeData::text asks for the text in UTF-8 and then for the plain text,
// both of which an owner that offers both but never sends them leaves
// unanswered; a Ctrl+V in a single-line box asked six times (30 s), one from
// such an owner twice for its text (10 s), and the line edit's standard
// context menu, which asks QClipboard::text for its Paste item's state, up to
// three times (15 s) for one right click. A limitation of the toolkit's
// design rather than a bug with a mended release: seen on Qt 6.4.2
// (Debian 12); not measured on Qt 6.8.2, so it is on for every version.
//
// Shown by the ctest lane silentclipboard.x11,
// SilentClipboardTest::aSilentOwnerPastesNothing (a silent owner of the
// test's own counts the questions) and
// SilentClipboardTest::aLiveOwnerIsAskedForItsTextOnce (one that answers);
// the guard's own copy of the line edit's
// menu by contextmenu.offscreen and contextmenu.x11,
// ContextMenuTest::theMenuHasTheToolkitsItems.
//
// The text of a clipboard's, a selection's or a drop's data, asked of its
// source as few times as the toolkit allows: once for its formats, once for
// its text, in one format.
#pragma once

#include <QString>

class QMimeData;

namespace headwright {

// Whether `data` holds text, or links, which read as text: its formats, asked
// for once.
bool HasText(const QMimeData& data);
// The text `data` holds, or an empty one.
QString TextOf(const QMimeData* data);

} // namespace headwright
