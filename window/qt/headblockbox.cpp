#include "headblockbox.h"

#include "form.h"
#include "mimetext.h"

#include <QMimeData>
#include <QPlainTextDocumentLayout>
#include <QTextBlock>
#include <QTextCursor>
#include <QTextDocument>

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

// Wrapping a line at word boundaries costs the square of the length of each
// run between break opportunities; wrapping anywhere costs only the line's
// length. A run longer than this fills many of the box's rows either way, so
// wrapping it anywhere shows it the same.
constexpr auto LongestQuickRun = static_cast<qsizetype>(form::LongestQuickRun);

// Only a space or a tab is sure to let a line break: everything else counts
// towards a run, which at worst wraps anywhere a text that would have broken.
bool HasLongRun(QStringView text) {
    qsizetype run = 0;
    for (const QChar c : text) {
        if (c == QLatin1Char(' ') || c == QLatin1Char('\t') || c == QLatin1Char('\n') ||
            c == QLatin1Char('\r') || c == QChar::ParagraphSeparator || c == QChar::LineSeparator) {
            run = 0;
        } else if (++run > LongestQuickRun) {
            return true;
        }
    }
    return false;
}

constexpr QTextOption::WrapMode QuickWrap = QTextOption::WrapAnywhere;
constexpr QTextOption::WrapMode WordWrap = QTextOption::WrapAtWordBoundaryOrAnywhere;

// A document that has held this many characters keeps much of their memory
// after it is emptied (its undo history and its tables of blocks and pieces
// keep their size); it is replaced rather than emptied.
constexpr int LargeDocument = 64 * 1024;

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
        if (!settingText_) {
            // Edited: the text no longer is the one set.
            set_ = QString();
            exact_ = false;
        }
        KeepWrappingQuick(position, added);
    });
}

void HeadBlockBox::ReplaceDocument() {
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
    // The C library keeps the many small blocks freed with the old document
    // for this process unless asked to give them back.
    malloc_trim(0);
#endif
}

void HeadBlockBox::KeepWrappingQuick(int position, int added) {
    if (added <= 0 || wordWrapMode() == QuickWrap) {
        return;
    }
    // Only the blocks the change touched can hold a new long run.
    const QTextBlock first = document()->findBlock(position);
    const QTextBlock last = document()->findBlock(position + added);
    for (QTextBlock block = first; block.isValid(); block = block.next()) {
        if (HasLongRun(block.text())) {
            setWordWrapMode(QuickWrap);
            return;
        }
        if (block == last) {
            break;
        }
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
// nothing and leaves the box as it was. (The toolkit's own paste reads such a
// source's formats without asking whether there are any, and crashes.) The
// source is asked for its formats once, and for its text once, which the
// toolkit's own way asks for again for each drag move and each paste.
bool HeadBlockBox::canInsertFromMimeData(const QMimeData* source) const {
    return source != nullptr && HasText(*source);
}

void HeadBlockBox::insertFromMimeData(const QMimeData* source) {
    const QString text = TextOf(source);
    if (text.isEmpty()) {
        return;
    }
    QMimeData read;
    read.setText(text);
    QPlainTextEdit::insertFromMimeData(&read);
}

} // namespace headwright
