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
// by deletion.offscreen and deletion.x11, DeletionTest::aBigDeletionIsOneStep;
// and by contextmenu.offscreen and contextmenu.x11,
// ContextMenuTest::eachItemDoesWhatItsKeyDoes (the guard's own menu items).
//
// Attached to a line edit, the guard makes a big replacement (a paste, a cut,
// a drop, typing over or deleting many characters at once by any key or by
// the context menu) in one step that keeps no records, and reads the
// clipboard once for a paste (mimetext.h). The box stays the toolkit's own
// line edit in every other way. Its cursor's blink on a huge text is another
// fault, mended in steadycursor.h.
#pragma once

#include <QObject>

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

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    // How far a key deletes, as the toolkit's line edit reads it.
    enum class Reach {
        None,         // not a deletion
        Selection,    // the selection, or else one character
        WordForward,  // the selection grown to the end of the word
        WordBackward, // the selection grown to the start of the word
        ToEnd,        // from the cursor to the end, copied first
        Whole,        // the whole text, copied first
    };
    // In the order of Qt 6's QWidgetLineControl::processKeyEvent.
    static Reach ReachOf(const QKeyEvent& event);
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
};

} // namespace headwright
