// Workaround: the toolkit's text interface for a line edit misleads screen
// readers.
//
// The fault: on Qt 6.4.2 (Debian 12) the toolkit's own answer for a line
// edit gives attribute runs that cover nothing, so a screen reader that
// builds the line it speaks from those runs says every value one character
// short. On Qt 6.8.2 (Debian 13) values are whole, but the attribute runs are
// still empty, and the word at offset 0 of " " gets no reply while the
// program spins: still needed, so it is on for every version.
//
// Shown by the ctest lane screenreader.text_interface (text_interface_test.py,
// check_box: every query at every offset of every value, " " among them) and
// by screenreader.orca (each box's value heard whole).
//
// What a screen reader learns about a single-line box: its role, name,
// description, state and value, and a full text interface for reading and
// editing it, with a single attribute run over the whole text, from every
// offset.
#pragma once

#include <QAccessibleWidget>

class QLineEdit;

namespace headwright {

class LineEditAccessible : public QAccessibleWidget,
                           public QAccessibleTextInterface,
                           public QAccessibleEditableTextInterface {
public:
    explicit LineEditAccessible(QLineEdit* box);

    void* interface_cast(QAccessible::InterfaceType type) override;
    QString text(QAccessible::Text type) const override;
    void setText(QAccessible::Text type, const QString& text) override;
    QAccessible::State state() const override;

    // Reading: the text, caret and selection.
    void selection(int selectionIndex, int* startOffset, int* endOffset) const override;
    int selectionCount() const override;
    void addSelection(int startOffset, int endOffset) override;
    void removeSelection(int selectionIndex) override;
    void setSelection(int selectionIndex, int startOffset, int endOffset) override;
    int cursorPosition() const override;
    void setCursorPosition(int position) override;
    QString text(int startOffset, int endOffset) const override;
    int characterCount() const override;
    // Where characters are on screen, in screen coordinates, and back.
    QRect characterRect(int offset) const override;
    int offsetAtPoint(const QPoint& point) const override;
    void scrollToSubstring(int startIndex, int endIndex) override;
    // The character, word, sentence or line at, before and after an offset.
    // The text is one line, so a line, a paragraph and the whole text are
    // all of it.
    QString textBeforeOffset(int offset, QAccessible::TextBoundaryType boundaryType,
                             int* startOffset, int* endOffset) const override;
    QString textAfterOffset(int offset, QAccessible::TextBoundaryType boundaryType,
                            int* startOffset, int* endOffset) const override;
    QString textAtOffset(int offset, QAccessible::TextBoundaryType boundaryType, int* startOffset,
                         int* endOffset) const override;
    // One run over the whole text: the box has a single font and colour.
    QString attributes(int offset, int* startOffset, int* endOffset) const override;

    // Editing.
    void deleteText(int startOffset, int endOffset) override;
    void insertText(int offset, const QString& text) override;
    void replaceText(int startOffset, int endOffset, const QString& text) override;

private:
    QLineEdit* box() const;
    // The piece `step` pieces away from the one at `offset` (-1 before, 0 at,
    // 1 after), cut at `boundaryType`.
    QString piece(int offset, int step, QAccessible::TextBoundaryType boundaryType,
                  int* startOffset, int* endOffset) const;
};

// Makes every QLineEdit created from now on answer screen readers through
// LineEditAccessible. Installing it more than once changes nothing.
void InstallLineEditAccessible();

} // namespace headwright
