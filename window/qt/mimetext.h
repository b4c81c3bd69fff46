// The text of a clipboard's, a selection's or a drop's data, asked of its
// source as few times as the toolkit allows. On X11 each question to another
// program waits up to the toolkit's fixed 5 s for an answer (Qt 6.4's
// QXcbClipboard, settable by nothing), and the toolkit's own QMimeData::hasText
// asks twice (for text and for links) and its QClipboard::text three times
// where the source never answers; these ask once.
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
