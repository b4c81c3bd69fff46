#include "headblockbox.h"

#include <QMimeData>
#include <QTextCursor>
#include <QTextDocument>

namespace headwright {
namespace {

// The document keeps each line break as a paragraph separator.
QString WithCrLf(QString text) {
    return text.replace(QChar::ParagraphSeparator, QStringLiteral("\r\n"));
}

} // namespace

HeadBlockBox::HeadBlockBox(QWidget* parent) : QPlainTextEdit(parent) {
    setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    setLineWrapMode(QPlainTextEdit::WidgetWidth);
    setWordWrapMode(QTextOption::WrapAtWordBoundaryOrAnywhere);
    // Tab and Shift+Tab move the focus, so the window's tab order holds.
    setTabChangesFocus(true);
}

QString HeadBlockBox::text() const {
    return WithCrLf(document()->toRawText());
}

void HeadBlockBox::setText(const QString& text) {
    setPlainText(text);
}

QMimeData* HeadBlockBox::createMimeDataFromSelection() const {
    auto* data = new QMimeData;
    data->setText(WithCrLf(textCursor().selectedText()));
    return data;
}

} // namespace headwright
