// What a screen reader learns about a box of text, the single-line boxes and
// the output box alike: its role, name, description, state and value, and a
// text interface for reading and editing it. The two toolkit faults this
// mends are in their own files (lineeditaccessible.h,
// headblockboxaccessible.h); this is what both of them answer the same way,
// so that a wrong word is mended in one place.
#pragma once

#include <QAccessibleWidget>
#include <utility>
#include <vector>

namespace headwright {

class TextBoxAccessible : public QAccessibleWidget,
                          public QAccessibleTextInterface,
                          public QAccessibleEditableTextInterface {
public:
    void* interface_cast(QAccessible::InterfaceType type) override;
    // The value is the box's whole text (value() below); setting it sets that.
    QString text(QAccessible::Text type) const override;
    void setText(QAccessible::Text type, const QString& text) override;
    using QAccessibleTextInterface::text;
    // Editable, with selectable text, never read-only; multi-line where the
    // box is.
    QAccessible::State state() const override;

    // The one selection there may be, and adding it.
    void selection(int selectionIndex, int* startOffset, int* endOffset) const override;
    int selectionCount() const override;
    void addSelection(int startOffset, int endOffset) override;
    // The character, word, sentence, line, paragraph or whole text at,
    // before and after an offset, cut where cuts() says.
    QString textBeforeOffset(int offset, QAccessible::TextBoundaryType boundaryType,
                             int* startOffset, int* endOffset) const override;
    QString textAfterOffset(int offset, QAccessible::TextBoundaryType boundaryType,
                            int* startOffset, int* endOffset) const override;
    QString textAtOffset(int offset, QAccessible::TextBoundaryType boundaryType, int* startOffset,
                         int* endOffset) const override;
    // One run over the whole text: the box has a single font and colour,
    // which runAttributes() gives.
    QString attributes(int offset, int* startOffset, int* endOffset) const override;

    void deleteText(int startOffset, int endOffset) override;
    void insertText(int offset, const QString& text) override;

protected:
    TextBoxAccessible(QWidget* box, bool multiLine);

    // The whole text as screen readers read it, and setting it.
    virtual QString value() const = 0;
    virtual void setValue(const QString& text) = 0;
    // Where the selection starts and ends; the same offset twice where
    // nothing is selected.
    virtual std::pair<int, int> selected() const = 0;
    // Where the text near `offset` may be cut into pieces of `type`: in
    // order, a stretch's start, every boundary of that kind inside it, and
    // its end; the pieces are what lies between. At least the stretch that
    // holds `offset`.
    virtual std::vector<int> cuts(int offset, QAccessible::TextBoundaryType type) const = 0;
    // Whether the text ends with a line break, after which an empty line
    // starts.
    virtual bool endsWithLineBreak() const = 0;
    // The attributes of the one run.
    virtual QString runAttributes() const = 0;

private:
    // The piece `step` pieces away from the one at `offset` (-1 before, 0 at,
    // 1 after), cut at `boundaryType`.
    QString piece(int offset, int step, QAccessible::TextBoundaryType boundaryType,
                  int* startOffset, int* endOffset) const;

    bool multiLine_;
};

} // namespace headwright
