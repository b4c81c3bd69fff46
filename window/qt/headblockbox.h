// The multi-line output box. Until the user edits it, its text reads and
// copies exactly as it was set, so that what the user copies is exactly what
// was composed: the head block's own line breaks as CR LF, and a line break
// inside a value (a lone CR or LF, U+2028, U+2029) as it was typed. Once
// edited, every line break reads and copies as CR LF. Pasting or dropping
// something without text inserts nothing. A line too long to wrap at word
// boundaries quickly is wrapped anywhere instead. Setting a new text gives
// back the memory that a big old one took.
#pragma once

#include <QPlainTextEdit>

namespace headwright {

class HeadBlockBox : public QPlainTextEdit {
    Q_OBJECT

public:
    explicit HeadBlockBox(QWidget* parent = nullptr);

    // The whole text: exactly the text set, until the user edits it; then
    // its lines joined by CR LF.
    QString text() const;
    // Replaces the whole text. CR LF, a lone CR, a lone LF, U+2028 and U+2029
    // each start a new line.
    void setText(const QString& text);

protected:
    // The toolkit's own menu, heard by screen readers (contextmenuaccessible.h).
    void contextMenuEvent(QContextMenuEvent* event) override;
    QMimeData* createMimeDataFromSelection() const override;
    bool canInsertFromMimeData(const QMimeData* source) const override;
    void insertFromMimeData(const QMimeData* source) override;

private:
    // Wraps anywhere once the document holds a run too long to wrap at word
    // boundaries quickly; called before each change is laid out.
    void KeepWrappingQuick(int position, int added);
    // Follows the changes of `document`, the box's.
    void Watch(QTextDocument* document);

    // The text set, while the document still holds it unedited.
    QString set_;
    bool exact_ = false;
    bool settingText_ = false;
};

} // namespace headwright
