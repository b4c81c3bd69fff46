#include "headblockbox.h"

#include "contextmenuaccessible.h"
#include "emptypaste.h"
#include "longlinewrap.h"
#include "mimetext.h"

#include <QContextMenuEvent>
#include <QMenu>
#include <QMimeData>
#include <QPlainTextDocumentLayout>
#include <QTextCursor>
#include <QTextDocument>
#include <cstddef>

#if defined(__GLIBC__)
#include <malloc.h>
#endif

namespace headwright {
namespace {

// The document keeps a line break as a paragraph separator, or, where the
// user typed Shift+Enter, as a line separator. Both read and copy as CR LF.
QString WithCrLf(QString text) {
    const QString crLf = QStringLiteral("\r\n");
    return text.replace(QChar::ParagraphSeparator, crLf).replace(QChar::LineSeparator, crLf);
}

// A document that has held this many characters keeps much of their memory
// after it is emptied (its undo history and its tables of blocks and pieces
// keep their size); it is replaced rather than emptied.
constexpr int LargeDocument = 64 * 1024;

#if defined(__GLIBC__)
// The C library keeps the small blocks a freed document leaves for this
// process unless asked to give them back; giving them back costs the next
// layout a page fault for each page it takes again, so they are given back
// only when the document freed this much of the heap or more (a million short
// lines take hundreds of MiB).
constexpr std::size_t BigFree = std::size_t{32} * 1024 * 1024;

// The bytes of the C library's heap in use; big blocks, which the library
// maps and unmaps by themselves, are not counted.
std::size_t HeapInUse() {
    return mallinfo2().uordblks;
}
#endif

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

void HeadBlockBox::ReplaceDocument() {
#if defined(__GLIBC__)
    const std::size_t inUse = HeapInUse();
#endif
    auto* fresh = new QTextDocument(this);
    fresh->setDocumentLayout(new QPlainTextDocumentLayout(fresh));
    fresh->setDefaultFont(document()->defaultFont());
    QTextDocument* old = document();
    // The first document is the toolkit's, which deletes it itself when it
    // is replaced; the later ones are the box's.
    const bool ours = old->parent() == this;
    setDocument(fresh);
    if (ours) {
        delete old;
    }
    Watch(fresh);
#if defined(__GLIBC__)
    if (const std::size_t left = HeapInUse(); left < inUse && inUse - left >= BigFree) {
        malloc_trim(0);
    }
#endif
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
    if (document()->characterCount() > LargeDocument) {
        ReplaceDocument();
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
