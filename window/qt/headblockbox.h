// The multi-line output box. Its lines are joined by CR LF, as the head block's
// are, both when its text is read and when it is copied or cut, so that what
// the user copies is exactly what was composed. Pasting or dropping something
// without text inserts nothing. A line too long to wrap at word boundaries
// quickly is wrapped anywhere instead.
#pragma once

#include <QPlainTextEdit>

namespace headwright {

class HeadBlockBox : public QPlainTextEdit {
    Q_OBJECT

public:
    explicit HeadBlockBox(QWidget* parent = nullptr);

    // The whole text, lines joined by CR LF.
    QString text() const;
    // Replaces the whole text. CR LF, a lone CR and a lone LF each start a new line.
    void setText(const QString& text);

protected:
    QMimeData* createMimeDataFromSelection() const override;
    bool canInsertFromMimeData(const QMimeData* source) const override;
    void insertFromMimeData(const QMimeData* source) override;

private:
    // Wraps anywhere once the document holds a run too long to wrap at word
    // boundaries quickly; called before each change is laid out.
    void KeepWrappingQuick(int position, int added);
};

} // namespace headwright
