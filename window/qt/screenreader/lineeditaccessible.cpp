#include "lineeditaccessible.h"

#include "installfactory.h"
#include "textboxaccessible.h"

#include <QAccessible>
#include <QFontInfo>
#include <QLineEdit>
#include <QTextBoundaryFinder>
#include <QTextLayout>
#include <algorithm>
#include <vector>

namespace headwright {
namespace {

// The text laid out on one line in the box's font and direction, as the box
// lays it out itself, so that a character's place can be read from it.
class OneLine {
public:
    OneLine(const QString& text, const QLineEdit& box) : layout_(text, box.font()) {
        QTextOption option;
        option.setTextDirection(box.layoutDirection());
        option.setFlags(QTextOption::IncludeTrailingSpaces);
        layout_.setTextOption(option);
        layout_.beginLayout();
        line_ = layout_.createLine();
        layout_.endLayout();
    }

    // The caret's x for a position, from the start of the line.
    qreal X(int position) const { return line_.cursorToX(position); }
    // The position of the character at x.
    int At(qreal x) const { return line_.xToCursor(x, QTextLine::CursorOnCharacter); }

private:
    QTextLayout layout_;
    QTextLine line_;
};

// Where the line starts in the box's coordinates, scrolling included: the
// box's caret rectangle is centred on the caret, whose place on the line is
// known. The box scrolls to a moved caret only when it paints, so a box on
// screen paints first: a screen reader asks as soon as it hears of a move.
qreal LineStart(QLineEdit& box, const OneLine& line) {
    if (box.isVisible()) {
        box.repaint();
    }
    const QRect caret = box.inputMethodQuery(Qt::ImCursorRectangle).toRect();
    return caret.left() + caret.width() / 2.0 - line.X(box.cursorPosition());
}

// Where the text may be cut into pieces of a kind: its start, every boundary
// of that kind inside it, and its end.
std::vector<int> Boundaries(const QString& text, QAccessible::TextBoundaryType type) {
    std::vector<int> cuts{0};
    QTextBoundaryFinder::BoundaryType kind{};
    switch (type) {
    case QAccessible::CharBoundary:
        kind = QTextBoundaryFinder::Grapheme;
        break;
    case QAccessible::WordBoundary:
        kind = QTextBoundaryFinder::Word;
        break;
    case QAccessible::SentenceBoundary:
        kind = QTextBoundaryFinder::Sentence;
        break;
    case QAccessible::ParagraphBoundary:
    case QAccessible::LineBoundary:
    case QAccessible::NoBoundary:
        if (!text.isEmpty()) {
            cuts.push_back(static_cast<int>(text.size()));
        }
        return cuts;
    }
    QTextBoundaryFinder finder(kind, text);
    for (qsizetype at = finder.toNextBoundary(); at > 0; at = finder.toNextBoundary()) {
        cuts.push_back(static_cast<int>(at));
    }
    return cuts;
}

QString Rgb(const QColor& color) {
    return QStringLiteral("rgb(%1,%2,%3)").arg(color.red()).arg(color.green()).arg(color.blue());
}

// The text interface of a single-line box (lineeditaccessible.h).
class LineEditAccessible final : public TextBoxAccessible {
public:
    explicit LineEditAccessible(QLineEdit* box) : TextBoxAccessible(box, false) {}

    void removeSelection(int selectionIndex) override {
        if (selectionIndex == 0) {
            box()->deselect();
        }
    }
    void setSelection(int selectionIndex, int startOffset, int endOffset) override {
        if (selectionIndex == 0) {
            box()->setSelection(startOffset, endOffset - startOffset);
        }
    }
    int cursorPosition() const override { return box()->cursorPosition(); }
    void setCursorPosition(int position) override { box()->setCursorPosition(position); }
    QString text(int startOffset, int endOffset) const override {
        if (startOffset > endOffset) {
            return {};
        }
        return box()->text().mid(startOffset, endOffset - startOffset);
    }
    using TextBoxAccessible::text;
    int characterCount() const override { return static_cast<int>(box()->text().size()); }

    // Where characters are on screen, in screen coordinates, and back.
    QRect characterRect(int offset) const override {
        const QString text = box()->text();
        if (offset < 0 || offset >= text.size()) {
            return {};
        }
        const OneLine line(text, *box());
        const qreal start = LineStart(*box(), line);
        const qreal x1 = start + line.X(offset);
        const qreal x2 = start + line.X(offset + 1);
        const QRect caret = box()->inputMethodQuery(Qt::ImCursorRectangle).toRect();
        const QRect local(QPoint(qRound(std::min(x1, x2)), caret.top()),
                          QPoint(qRound(std::max(x1, x2)) - 1, caret.bottom()));
        return {box()->mapToGlobal(local.topLeft()), local.size()};
    }
    int offsetAtPoint(const QPoint& point) const override {
        const QPoint local = box()->mapFromGlobal(point);
        if (!box()->rect().contains(local)) {
            return -1;
        }
        const OneLine line(box()->text(), *box());
        return line.At(local.x() - LineStart(*box(), line));
    }
    void scrollToSubstring(int startIndex, int endIndex) override {
        // The box scrolls to keep its caret in sight.
        box()->setCursorPosition(endIndex);
        box()->setCursorPosition(startIndex);
    }

    void replaceText(int startOffset, int endOffset, const QString& text) override {
        const QString old = box()->text();
        if (startOffset < 0 || startOffset > endOffset || endOffset > old.size()) {
            return;
        }
        box()->setText(QString(old).replace(startOffset, endOffset - startOffset, text));
        box()->setCursorPosition(startOffset + static_cast<int>(text.size()));
    }

protected:
    QString value() const override { return box()->text(); }
    void setValue(const QString& text) override { box()->setText(text); }
    std::pair<int, int> selected() const override {
        if (!box()->hasSelectedText()) {
            return {0, 0};
        }
        return {box()->selectionStart(), box()->selectionEnd()};
    }
    // The text is one line, so a line, a paragraph and the whole text are
    // all of it, up to its very end.
    std::vector<int> cuts(int, QAccessible::TextBoundaryType type) const override {
        return Boundaries(box()->text(), type);
    }
    bool endsWithLineBreak() const override { return false; }
    // The box's font and its colours.
    QString runAttributes() const override {
        const QFontInfo font(box()->font());
        const QPalette& palette = box()->palette();
        return QStringLiteral("font-family:\"%1\";font-size:%2pt;font-weight:%3;font-style:%4;"
                              "color:%5;background-color:%6;")
            .arg(font.family())
            .arg(font.pointSizeF())
            .arg(font.bold() ? QStringLiteral("bold") : QStringLiteral("normal"))
            .arg(font.italic() ? QStringLiteral("italic") : QStringLiteral("normal"))
            .arg(Rgb(palette.color(QPalette::Text)))
            .arg(Rgb(palette.color(QPalette::Base)));
    }

private:
    QLineEdit* box() const { return static_cast<QLineEdit*>(widget()); }
};

QAccessibleInterface* Factory(const QString& className, QObject* object) {
    if (className == QLatin1String("QLineEdit") && object != nullptr && object->isWidgetType()) {
        return new LineEditAccessible(static_cast<QLineEdit*>(object));
    }
    return nullptr;
}

} // namespace

void InstallLineEditAccessible() {
    InstallFactoryOnce(Factory);
}

} // namespace headwright
