#include "headblockbox.h"

#include "contextmenuaccessible.h"
#include "documentmemory.h"
#include "emptypaste.h"
#include "longlinewrap.h"
#include "mimetext.h"

#include <QContextMenuEvent>
#include <QMenu>
#include <QMimeData>
#include <QTextCursor>
#include <QTextDocument>

namespace headwright {
namespace {

// The document keeps a line break as a paragraph separator, or, where the
// user typed Shift+Enter, as a line separator. Both read and copy as CR LF.
QString WithCrLf(QString text) {
    const QString crLf = QStringLiteral("\r\n");
    return text.replace(QChar::ParagraphSeparator, crLf).replace(QChar::LineSeparator, crLf);
}

// Where the document's `position` falls in `text`, the text it was set to:
// the document keeps CR LF as one break, and any other break as one.
qsizetype OffsetIn(const QString& text, int position) {
    qsizetype at = 0;
    for (int i = 0; i < position && at < text.size(); ++i) {
        at += text.at(at) == QLatin1Char('\r') && at + 1 < text.size() &&
                      text.at(at + 1) == QLatin1Char('\n')
                  ? 2
                  : 1;
    }
    return at;
}

} // namespace

HeadBlockBox::HeadBlockBox(QWidget* parent) : QPlainTextEdit(parent) {
    setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    setLineWrapMode(QPlainTextEdit::WidgetWidth);
    setWordWrapMode(WordWrap);
    // Tab and Shift+Tab move the focus, so the window's tab order holds.
    setTabChangesFocus(true);
    Watch(document());
}

void HeadBlockBox::Watch(QTextDocument* document) {
    // The document tells of a change before laying it out.
    connect(document, &QTextDocument::contentsChange, this, [this](int position, int, int added) {
        if (settingText_) {
            // setText chose the wrap mode from the whole new text already.
            return;
        }
        // Edited: the text no longer is the one set.
        set_ = QString();
        exact_ = false;
        KeepWrappingQuick(position, added);
    });
}

void HeadBlockBox::KeepWrappingQuick(int position, int added) {
    // The toolkit's word wrap is slow on a long run (longlinewrap.h).
    if (added > 0 && wordWrapMode() != QuickWrap &&
        ChangeHasLongRun(*document(), position, added)) {
        setWordWrapMode(QuickWrap);
    }
}

QString HeadBlockBox::text() const {
    return exact_ ? set_ : WithCrLf(document()->toRawText());
}

void HeadBlockBox::setText(const QString& text) {
    // A whole new text wraps at word boundaries again unless it, too, holds a
    // long run. Changing the mode lays out again whatever the box holds, so
    // the box is emptied first: the old text, perhaps a long run, is never
    // laid out at word boundaries, nor the new one before its mode is set.
    const QTextOption::WrapMode mode = HasLongRun(text) ? QuickWrap : WordWrap;
    settingText_ = true;
    if (KeepsMemoryOnceEmptied(*document())) {
        // Emptied, it would keep the old text's memory (documentmemory.h).
        Watch(ReplaceDocument(*this));
    } else if (mode != wordWrapMode()) {
        clear();
    }
    setWordWrapMode(mode);
    setPlainText(text);
    settingText_ = false;
    set_ = text;
    exact_ = true;
}

void HeadBlockBox::contextMenuEvent(QContextMenuEvent* event) {
    QMenu* menu = createStandardContextMenu(event->pos());
    menu->setAttribute(Qt::WA_DeleteOnClose);
    MakeContextMenuHeard(menu);
    menu->popup(event->globalPos());
}

QMimeData* HeadBlockBox::createMimeDataFromSelection() const {
    auto* data = new QMimeData;
    const QTextCursor cursor = textCursor();
    if (exact_) {
        const qsizetype from = OffsetIn(set_, cursor.selectionStart());
        data->setText(set_.mid(from, OffsetIn(set_, cursor.selectionEnd()) - from));
    } else {
        data->setText(WithCrLf(cursor.selectedText()));
    }
    return data;
}

// An empty clipboard or selection, one whose owner has gone or never
// answers, or one holding only a picture, has no text: pasting it inserts
// nothing and leaves the box as it was. The source is asked for its formats
// once, and for its text once (mimetext.h), which the toolkit's own way asks
// for again for each drag move and each paste.
bool HeadBlockBox::canInsertFromMimeData(const QMimeData* source) const {
    return source != nullptr && HasText(*source);
}

void HeadBlockBox::insertFromMimeData(const QMimeData* source) {
    QMimeData read;
    if (const QString text = TextOf(source); !text.isEmpty()) {
        read.setText(text);
    } else if (EmptyPasteFaultPresent) {
        // The toolkit's own paste of a source without formats crashes
        // (emptypaste.h).
        return;
    }
    QPlainTextEdit::insertFromMimeData(&read);
}

} // namespace headwright
