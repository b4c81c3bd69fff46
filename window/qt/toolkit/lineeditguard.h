// Workaround: the line edit keeps one undo record per character of a big
// edit, for good.
//
// The fault: the toolkit's line edit keeps one undo record (about 20 bytes)
// for each character a step inserts or removes, and never gives that memory
// back: 20 pastes of 1 MiB into Title kept 617 MiB more on Qt 6.4.2
// (Debian 12) and 619 MiB more on Qt 6.8.2 (Debian 13). No release is known
// without it, so it is on for every version.
//
// Shown by the ctest lane robustness.offscreen (and robustness.x11),
// RobustnessTest::repeatedBigPastesKeepNoMemory (memory after 20 pastes and
// after Clear) and RobustnessTest::bigEditsInASingleLineBoxDoWhatTheirKeysDo;
// by deletion.offscreen and deletion.x11, DeletionTest::aBigDeletionIsOneStep,
// DeletionTest::smallEditsAroundABigStepUndoAndRedo and
// DeletionTest::aRunOfBigStepsKeepsABoundedHistory;
// and by contextmenu.offscreen and contextmenu.x11,
// ContextMenuTest::eachItemDoesWhatItsKeyDoes and
// ContextMenuTest::undoAndRedoTakeBackABigDeletion (the guard's own menu items).
//
// Attached to a line edit, the guard makes a big replacement (a paste, a cut,
// a drop, typing over or deleting many characters at once by any key or by
// the context menu) in one step that keeps no per-character records, and
// reads the clipboard once for a paste (mimetext.h). Undo and redo still take
// such a step back and make it again: the guard keeps a short history of its
// own (see Step), below the toolkit's history of the small edits since. The
// box stays the toolkit's own line edit in every other way; it is never
// read-only and never hides what is typed. Its cursor's
// blink on a huge text is another fault, mended in steadycursor.h.
//
// Not a toolkit fault, but kept here with the keys it concerns: with a
// selection, every deleting key deletes the selection and nothing more. (The
// toolkit's word deletions first grow the selection by a word, its Ctrl+K
// deletes from the cursor to the end and its Ctrl+U the whole text, whatever
// is selected.) Shown by DeletionTest::aDeletionWithASelectionDeletesIt and
// DeletionTest::aWordDeletionDeletesTheSelectionOnly.
#pragma once

#include <QObject>
#include <QString>
#include <deque>
#include <optional>

class QContextMenuEvent;
class QDropEvent;
class QKeyEvent;
class QLineEdit;
class QMenu;
class QMouseEvent;

namespace headwright {

class LineEditGuard : public QObject {
    Q_OBJECT

public:
    // Watches `box` from now on; the box owns it.
    explicit LineEditGuard(QLineEdit* box);

    // Replaces the selection, or inserts at the cursor where there is none, as
    // a user's paste would, leaving the cursor after `text`, in one step.
    void Replace(const QString& text);
    // Takes back the last edit, or makes again the last one taken back: the
    // toolkit's own small edits first, then the guard's big steps.
    void Undo();
    void Redo();
    bool CanUndo() const;
    bool CanRedo() const;
    // Drops the guard's history, as setting the text from the program drops
    // the toolkit's.
    void Forget();

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    // One step of the guard's history, kept as what makes it from the text
    // the box holds: replace `in` characters at `at` by `out`. Making it gives
    // the step that takes it back again, so that a step holds only the text
    // it puts back, never a copy of the whole: at most one copy of the box's
    // text a step (a paste keeps what it replaced, a deletion what it
    // removed). At most MaxSteps are kept each way, the oldest dropped first.
    struct Step {
        int at = 0;
        int in = 0;
        QString out;
    };
    // The step that makes `to` from `from`: what lies between their common
    // start and their common end.
    static Step Between(const QString& from, const QString& to);
    // Makes `step` on the box's text, selecting what it put back where
    // `select` (an undo) and else leaving the cursor after it; the step that
    // takes it back.
    Step Make(const Step& step, bool select);
    // Sets the box's text and selection as the guard's own step, which the
    // toolkit's history starts again from.
    void SetText(const QString& text, int cursor, int selectionStart, int selectionLength);
    // Records the step that takes back a big step about to be made, after,
    // as one step of their own, the toolkit's small edits since its history
    // began.
    void Record(Step step);
    void TextChanged();
    // Deletes the selection, copying it first where `copies`.
    void DeleteSelection(bool copies);

    // How far a key that deletes deletes, as the toolkit's line edit reads it.
    enum class Reach {
        Selection,    // the selection, or else one character
        WordForward,  // the selection grown to the end of the word
        WordBackward, // the selection grown to the start of the word
        ToEnd,        // from the cursor to the end, copied first
        Whole,        // the whole text, copied first
    };
    // In the order of Qt 6's QWidgetLineControl::processKeyEvent; none for a
    // key that deletes nothing.
    static std::optional<Reach> ReachOf(const QKeyEvent& event);
    // Whether replacing the selection with `text` is a big step.
    bool IsBig(const QString& text) const;
    // Makes a big step itself; false where the toolkit's own way is light.
    bool ReplaceIfBig(const QString& text);
    // Ends the undo history's step, so that the next edit starts another.
    void StartStep();
    void Paste();
    void Cut();
    bool KeyPress(QKeyEvent* event);
    // Makes a deletion of `reach` by a key, in one step where it is big;
    // false where it is small and left to the toolkit's own way.
    bool Delete(Reach reach);
    bool MiddleClick(QMouseEvent* event);
    bool Drop(QDropEvent* event);
    // The toolkit's context menu, made the same way, but asking the clipboard
    // once where the toolkit's asks up to three times.
    QMenu* OwnMenu();
    void ContextMenu(QContextMenuEvent* event);

    QLineEdit* box_;
    std::deque<Step> undo_;
    std::deque<Step> redo_;
    // The text the toolkit's history starts from (after the guard's last step,
    // or the program's last setText), so that the small edits since can be
    // undone as one step once a big step follows them.
    QString base_;
    // The text before the toolkit's first undo since its last edit, so that
    // its small edits can be made again as one step after a big step is
    // taken back.
    QString tip_;
    // Whether the text is being set by the guard itself.
    bool setting_ = false;
};

} // namespace headwright
