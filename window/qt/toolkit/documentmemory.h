// Workaround: an emptied text document keeps the memory of a big text.
//
// The fault: the toolkit's QTextDocument keeps the size of its tables of
// blocks and pieces, and its undo history, after it is emptied or given a
// short text, and the C library keeps the many small blocks it freed: a
// paste of 1 Mi short lines (5 MiB) took the output box to 584 MiB, and
// Clear left 438 MiB; clearing the undo history gave back nothing. Seen on
// Qt 6.4.2 (Debian 12); not measured on Qt 6.8.2, so it is on for every
// version.
//
// Shown by the ctest lanes outputbox.offscreen and outputbox.x11,
// OutputBoxTest::clearGivesBackTheMemoryOfManyLines (memory after a paste
// and Clear, twice).
//
// Where a box's document has held a big text, the box is given a new, empty
// document in place of the old one, and the C library is asked to give back
// what the old one freed when that is much.
#pragma once

class QPlainTextEdit;
class QTextDocument;

namespace headwright {

// Whether `document` is big enough that emptying it would keep its memory.
bool KeepsMemoryOnceEmptied(const QTextDocument& document);

// Gives `box` a new, empty document, in its old one's font, in place of the
// old one, which goes; returns the new one.
QTextDocument* ReplaceDocument(QPlainTextEdit& box);

} // namespace headwright
