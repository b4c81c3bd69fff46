#include "lineeditaccessible.h"

#include "focusarrival.h"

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

QAccessibleInterface* Factory(const QString& className, QObject* object) {
    if (className == QLatin1String("QLineEdit") && object != nullptr && object->isWidgetType()) {
        return new LineEditAccessible(static_cast<QLineEdit*>(object));
    }
    return nullptr;
}

} // namespace

LineEditAccessible::LineEditAccessible(QLineEdit* box)
    : QAccessibleWidget(box, QAccessible::EditableText) {}

QLineEdit* LineEditAccessible::box() const {
    return static_cast<QLineEdit*>(widget());
}

void* LineEditAccessible::interface_cast(QAccessible::InterfaceType type) {
    switch (type) {
    case QAccessible::TextInterface:
        return static_cast<QAccessibleTextInterface*>(this);
    case QAccessible::EditableTextInterface:
        return static_cast<QAccessibleEditableTextInterface*>(this);
    default:
        return QAccessibleWidget::interface_cast(type);
    }
}

QString LineEditAccessible::text(QAccessible::Text type) const {
    if (type == QAccessible::Value) {
        return box()->text();
    }
    return QAccessibleWidget::text(type);
}

void LineEditAccessible::setText(QAccessible::Text type, const QString& text) {
    if (type == QAccessible::Value) {
        box()->setText(text);
        return;
    }
    QAccessibleWidget::setText(type, text);
}

QAccessible::State LineEditAccessible::state() const {
    StateAsked(box());
    QAccessible::State state = QAccessibleWidget::state();
    // The boxes are never read-only and never hide what is typed.
    state.editable = true;
    state.selectableText = true;
    return state;
}

void LineEditAccessible::selection(int selectionIndex, int* startOffset, int* endOffset) const {
    *startOffset = *endOffset = 0;
    if (selectionIndex == 0 && box()->hasSelectedText()) {
        *startOffset = box()->selectionStart();
        *endOffset = box()->selectionEnd();
    }
}

int LineEditAccessible::selectionCount() const {
    return box()->hasSelectedText() ? 1 : 0;
}

void LineEditAccessible::addSelection(int startOffset, int endOffset) {
    setSelection(0, startOffset, endOffset);
}

void LineEditAccessible::removeSelection(int selectionIndex) {
    if (selectionIndex == 0) {
        box()->deselect();
    }
}

void LineEditAccessible::setSelection(int selectionIndex, int startOffset, int endOffset) {
    if (selectionIndex == 0) {
        box()->setSelection(startOffset, endOffset - startOffset);
    }
}

int LineEditAccessible::cursorPosition() const {
    return box()->cursorPosition();
}

void LineEditAccessible::setCursorPosition(int position) {
    box()->setCursorPosition(position);
}

QString LineEditAccessible::text(int startOffset, int endOffset) const {
    if (startOffset > endOffset) {
        return {};
    }
    return box()->text().mid(startOffset, endOffset - startOffset);
}

int LineEditAccessible::characterCount() const {
    return static_cast<int>(box()->text().size());
}

QRect LineEditAccessible::characterRect(int offset) const {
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

int LineEditAccessible::offsetAtPoint(const QPoint& point) const {
    const QPoint local = box()->mapFromGlobal(point);
    if (!box()->rect().contains(local)) {
        return -1;
    }
    const OneLine line(box()->text(), *box());
    return line.At(local.x() - LineStart(*box(), line));
}

void LineEditAccessible::scrollToSubstring(int startIndex, int endIndex) {
    // The box scrolls to keep its caret in sight.
    box()->setCursorPosition(endIndex);
    box()->setCursorPosition(startIndex);
}

QString LineEditAccessible::piece(int offset, int step, QAccessible::TextBoundaryType boundaryType,
                                  int* startOffset, int* endOffset) const {
    const QString text = box()->text();
    const int count = static_cast<int>(text.size());
    *startOffset = *endOffset = -1;
    if (offset < 0 || offset > count) {
        return {};
    }
    const std::vector<int> cuts = Boundaries(text, boundaryType);
    const int pieces = static_cast<int>(cuts.size()) - 1;
    // The piece that holds the offset: at the very end of the text, the
    // empty one after the last, except that the text's one line holds every
    // offset.
    const bool wholeText = boundaryType == QAccessible::LineBoundary ||
                           boundaryType == QAccessible::ParagraphBoundary ||
                           boundaryType == QAccessible::NoBoundary;
    const int at =
        wholeText
            ? 0
            : static_cast<int>(std::upper_bound(cuts.begin(), cuts.end(), offset) - cuts.begin()) -
                  1;
    const int wanted = at + step;
    if (wanted < 0 || wanted >= pieces) {
        *startOffset = *endOffset = wanted < 0 ? 0 : count;
        return {};
    }
    *startOffset = cuts[static_cast<std::size_t>(wanted)];
    *endOffset = cuts[static_cast<std::size_t>(wanted) + 1];
    return text.mid(*startOffset, *endOffset - *startOffset);
}

QString LineEditAccessible::textBeforeOffset(int offset, QAccessible::TextBoundaryType boundaryType,
                                             int* startOffset, int* endOffset) const {
    return piece(offset, -1, boundaryType, startOffset, endOffset);
}

QString LineEditAccessible::textAfterOffset(int offset, QAccessible::TextBoundaryType boundaryType,
                                            int* startOffset, int* endOffset) const {
    return piece(offset, 1, boundaryType, startOffset, endOffset);
}

QString LineEditAccessible::textAtOffset(int offset, QAccessible::TextBoundaryType boundaryType,
                                         int* startOffset, int* endOffset) const {
    return piece(offset, 0, boundaryType, startOffset, endOffset);
}

QString LineEditAccessible::attributes(int offset, int* startOffset, int* endOffset) const {
    const int count = characterCount();
    if (offset < 0 || offset > count) {
        *startOffset = *endOffset = -1;
        return {};
    }
    *startOffset = 0;
    *endOffset = count;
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

void LineEditAccessible::deleteText(int startOffset, int endOffset) {
    replaceText(startOffset, endOffset, QString());
}

void LineEditAccessible::insertText(int offset, const QString& text) {
    replaceText(offset, offset, text);
}

void LineEditAccessible::replaceText(int startOffset, int endOffset, const QString& text) {
    const QString old = box()->text();
    if (startOffset < 0 || startOffset > endOffset || endOffset > old.size()) {
        return;
    }
    box()->setText(QString(old).replace(startOffset, endOffset - startOffset, text));
    box()->setCursorPosition(startOffset + static_cast<int>(text.size()));
}

void InstallLineEditAccessible() {
    static const bool installed = [] {
        QAccessible::installFactory(Factory);
        return true;
    }();
    (void)installed;
}

} // namespace headwright
