#include "headblockbox.h"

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
