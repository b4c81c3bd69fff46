/*
 * Answers a screen reader's text queries for a box, leaving to subclasses what differs between
 * boxes: the value, the selected range, the cut positions, the run attributes and the replacing of
 * text. Queries before, at and after an offset all go through piece, which returns the stretch
 * between two neighbouring cuts. Deleting and inserting both become replaceText, so a subclass has
 * one place that edits.
 */
#include "textboxaccessible.h"

#include "focusarrival.h"

#include <QAccessible>
#include <algorithm>

namespace headwright {

TextBoxAccessible::TextBoxAccessible(QWidget* box, bool multiLine)
    : QAccessibleWidget(box, QAccessible::EditableText), multiLine_(multiLine) {}

// The result is a bare void*, so each case casts to the exact interface first: the bases of one
// object can lie at different addresses.
void* TextBoxAccessible::interface_cast(QAccessible::InterfaceType type) {
    switch (type) {
    case QAccessible::TextInterface:
        return static_cast<QAccessibleTextInterface*>(this);
    case QAccessible::EditableTextInterface:
        return static_cast<QAccessibleEditableTextInterface*>(this);
    default:
        return QAccessibleWidget::interface_cast(type);
    }
}

QString TextBoxAccessible::text(QAccessible::Text type) const {
    if (type == QAccessible::Value) {
        return value();
    }
    return QAccessibleWidget::text(type);
}

void TextBoxAccessible::setText(QAccessible::Text type, const QString& text) {
    if (type == QAccessible::Value) {
        setValue(text);
        return;
    }
    QAccessibleWidget::setText(type, text);
}

QAccessible::State TextBoxAccessible::state() const {
    StateAsked(widget());
    QAccessible::State state = QAccessibleWidget::state();
    state.multiLine = multiLine_;
    // The boxes are never read-only and never hide what is typed.
    state.editable = true;
    state.selectableText = true;
    return state;
}

// An equal pair from selected() means nothing is selected; that, or an index other than 0, leaves
// both offsets at 0.
void TextBoxAccessible::selection(int selectionIndex, int* startOffset, int* endOffset) const {
    *startOffset = *endOffset = 0;
    if (const auto [start, end] = selected(); selectionIndex == 0 && start != end) {
        *startOffset = start;
        *endOffset = end;
    }
}

int TextBoxAccessible::selectionCount() const {
    const auto [start, end] = selected();
    return start != end ? 1 : 0;
}

// There is one selection at most, so adding one sets selection 0.
void TextBoxAccessible::addSelection(int startOffset, int endOffset) {
    setSelection(0, startOffset, endOffset);
}

QString TextBoxAccessible::piece(int offset, int step, QAccessible::TextBoundaryType boundaryType,
                                 int* startOffset, int* endOffset) const {
    const int count = characterCount();
    *startOffset = *endOffset = -1;
    // An offset equal to count is valid: it is the caret's place after the last character.
    if (offset < 0 || offset > count) {
        return {};
    }
    // The cuts must ascend, hold at least one entry and start no later than offset. With cuts 0,
    // 2, 3, 5 and offset 3, upper_bound finds the 5, so at is 2 and the piece is 3 to 5; step -1
    // gives 2 to 3.
    const std::vector<int> cuts = this->cuts(offset, boundaryType);
    const int pieces = static_cast<int>(cuts.size()) - 1;
    int at =
        static_cast<int>(std::upper_bound(cuts.begin(), cuts.end(), offset) - cuts.begin()) - 1;
    // At the very end of the text, a line or paragraph (or the whole text)
    // is the last one, unless the text ends with a line break, after which
    // an empty one starts.
    const bool lines = boundaryType == QAccessible::LineBoundary ||
                       boundaryType == QAccessible::ParagraphBoundary ||
                       boundaryType == QAccessible::NoBoundary;
    if (lines && offset == count && count > 0 && !endsWithLineBreak()) {
        at = pieces - 1;
    }
    const int wanted = at + step;
    // Past either end the answer is an empty range at that end, unlike the -1 of a bad offset.
    // Empty text with the single cut 0 has no pieces and ends here too.
    if (wanted < 0 || wanted >= pieces) {
        *startOffset = *endOffset = wanted < 0 ? cuts.front() : cuts.back();
        return {};
    }
    *startOffset = cuts[static_cast<std::size_t>(wanted)];
    *endOffset = cuts[static_cast<std::size_t>(wanted) + 1];
    return text(*startOffset, *endOffset);
}

QString TextBoxAccessible::textBeforeOffset(int offset, QAccessible::TextBoundaryType boundaryType,
                                            int* startOffset, int* endOffset) const {
    return piece(offset, -1, boundaryType, startOffset, endOffset);
}

QString TextBoxAccessible::textAfterOffset(int offset, QAccessible::TextBoundaryType boundaryType,
                                           int* startOffset, int* endOffset) const {
    return piece(offset, 1, boundaryType, startOffset, endOffset);
}

QString TextBoxAccessible::textAtOffset(int offset, QAccessible::TextBoundaryType boundaryType,
                                        int* startOffset, int* endOffset) const {
    return piece(offset, 0, boundaryType, startOffset, endOffset);
}

// One run covers the whole text from every valid offset, the end included; empty text gives the
// run 0 to 0.
QString TextBoxAccessible::attributes(int offset, int* startOffset, int* endOffset) const {
    const int count = characterCount();
    if (offset < 0 || offset > count) {
        *startOffset = *endOffset = -1;
        return {};
    }
    *startOffset = 0;
    *endOffset = count;
    return runAttributes();
}

void TextBoxAccessible::deleteText(int startOffset, int endOffset) {
    replaceText(startOffset, endOffset, QString());
}

// An insertion replaces the empty range at offset; checking that range is left to replaceText.
void TextBoxAccessible::insertText(int offset, const QString& text) {
    replaceText(offset, offset, text);
}

} // namespace headwright
