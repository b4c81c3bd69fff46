#include "headblockbox.h"

#include "form.h"

#include <QMimeData>
#include <QTextBlock>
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

} // namespace

HeadBlockBox::HeadBlockBox(QWidget* parent) : QPlainTextEdit(parent) {
    setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    setLineWrapMode(QPlainTextEdit::WidgetWidth);
    setWordWrapMode(WordWrap);
    // Tab and Shift+Tab move the focus, so the window's tab order holds.
    setTabChangesFocus(true);
    // The document tells of a change before laying it out.
    connect(document(), &QTextDocument::contentsChange, this,
            [this](int position, int, int added) { KeepWrappingQuick(position, added); });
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
    return WithCrLf(document()->toRawText());
}

void HeadBlockBox::setText(const QString& text) {
    // A whole new text wraps at word boundaries again unless it, too, holds a
    // long run; either way the mode is set before the text is laid out.
    setWordWrapMode(HasLongRun(text) ? QuickWrap : WordWrap);
    setPlainText(text);
}

QMimeData* HeadBlockBox::createMimeDataFromSelection() const {
    auto* data = new QMimeData;
    data->setText(WithCrLf(textCursor().selectedText()));
    return data;
}

// An empty clipboard or selection, one whose owner has gone, or one holding
// only a picture, has no text: pasting it inserts nothing and leaves the box
// as it was. (The toolkit's own paste reads such a source's formats without
// asking whether there are any, and crashes.)
bool HeadBlockBox::canInsertFromMimeData(const QMimeData* source) const {
    return source != nullptr && source->hasText() && QPlainTextEdit::canInsertFromMimeData(source);
}

void HeadBlockBox::insertFromMimeData(const QMimeData* source) {
    if (source == nullptr || !source->hasText()) {
        return;
    }
    QPlainTextEdit::insertFromMimeData(source);
}

} // namespace headwright
