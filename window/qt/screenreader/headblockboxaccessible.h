// What a screen reader learns about the output box: its role, name,
// description, state and text, and a text interface that reads it as it shows
// on screen. Its lines are the rows the box shows, a wrapped paragraph's rows
// each a line of its own, in order, each at its own place; a character scrolled
// out of the box has no area, so flat review reads only what is in view. The
// toolkit's own answer for a multi-line box gives every paragraph the same
// place, so flat review ran them together into one line.
//
// Workaround for that toolkit fault: seen on Qt 6.4.2 (Debian 12); not
// measured on Qt 6.8.2, so it is on for every version. Shown by the ctest lane
// screenreader.text_interface (text_interface_test.py, check_output_box) and
// by screenreader.orca (flat review of the output box).
#pragma once

#include <QAccessibleWidget>

class QPlainTextEdit;

namespace headwright {

class HeadBlockBoxAccessible : public QAccessibleWidget,
                               public QAccessibleTextInterface,
                               public QAccessibleEditableTextInterface {
public:
    explicit HeadBlockBoxAccessible(QPlainTextEdit* box);

    void* interface_cast(QAccessible::InterfaceType type) override;
    QString text(QAccessible::Text type) const override;
    void setText(QAccessible::Text type, const QString& text) override;
    QAccessible::State state() const override;
    // The text is all there is: the box's scroll bars and viewport are hidden
    // from screen readers.
    int childCount() const override;
    QAccessibleInterface* child(int index) const override;
    int indexOfChild(const QAccessibleInterface* child) const override;

    // Reading: the text (a line break is one "\n"), caret and selection.
    void selection(int selectionIndex, int* startOffset, int* endOffset) const override;
    int selectionCount() const override;
    void addSelection(int startOffset, int endOffset) override;
    void removeSelection(int selectionIndex) override;
    void setSelection(int selectionIndex, int startOffset, int endOffset) override;
    int cursorPosition() const override;
    void setCursorPosition(int position) override;
    QString text(int startOffset, int endOffset) const override;
    int characterCount() const override;
    // Where characters are on screen, in screen coordinates, and back. A
    // character out of view has an empty rectangle at the edge it is beyond.
    QRect characterRect(int offset) const override;
    int offsetAtPoint(const QPoint& point) const override;
    void scrollToSubstring(int startIndex, int endIndex) override;
    // The character, word, sentence, row (line), paragraph or whole text at,
    // before and after an offset. A line or paragraph ends after its line
    // break.
    QString textBeforeOffset(int offset, QAccessible::TextBoundaryType boundaryType,
                             int* startOffset, int* endOffset) const override;
    QString textAfterOffset(int offset, QAccessible::TextBoundaryType boundaryType,
                            int* startOffset, int* endOffset) const override;
    QString textAtOffset(int offset, QAccessible::TextBoundaryType boundaryType, int* startOffset,
                         int* endOffset) const override;
    // One run over the whole text, with nothing beyond the box's defaults.
    QString attributes(int offset, int* startOffset, int* endOffset) const override;

    // Editing.
    void deleteText(int startOffset, int endOffset) override;
    void insertText(int offset, const QString& text) override;
    void replaceText(int startOffset, int endOffset, const QString& text) override;

private:
    QPlainTextEdit* box() const;
    // The piece `step` pieces away from the one at `offset` (-1 before, 0 at,
    // 1 after), cut at `boundaryType`.
    QString piece(int offset, int step, QAccessible::TextBoundaryType boundaryType,
                  int* startOffset, int* endOffset) const;
};

// How the output box takes a whole new text: its own way, so that a text a
// screen reader sets reads and copies as one the program set.
using SetWholeText = void (*)(QPlainTextEdit& box, const QString& text);

// Makes every output box (an object of `boxClass`, a QPlainTextEdit) created
// from now on answer screen readers through HeadBlockBoxAccessible, setting
// its whole text by `setText`. Installing it more than once changes nothing.
void InstallHeadBlockBoxAccessible(const QMetaObject& boxClass, SetWholeText setText);

} // namespace headwright
