#include "lineeditguard.h"

#include "contextmenuaccessible.h"
#include "mimetext.h"

#include <QAction>
#include <QApplication>
#include <QClipboard>
#include <QContextMenuEvent>
#include <QCoreApplication>
#include <QDropEvent>
#include <QIcon>
#include <QKeyEvent>
#include <QKeySequence>
#include <QLineEdit>
#include <QMenu>
#include <QMimeData>
#include <QMouseEvent>
#include <QStyleHints>
#include <algorithm>

namespace headwright {
namespace {

// A step that inserts or removes more characters than this would keep one
// undo record for each (about 20 bytes apiece, kept for good); it is made in
// one step of the guard's own history instead.
constexpr qsizetype BigStep = 4096;

// How many steps the guard's history keeps each way.
constexpr std::size_t MaxSteps = 8;

// Redo: the platform's keys, and Ctrl+Y and Ctrl+Shift+Z wherever it has
// other ones.
bool IsRedo(const QKeyEvent& event) {
    const Qt::KeyboardModifiers modifiers =
        event.modifiers() & ~(Qt::KeypadModifier | Qt::GroupSwitchModifier);
    return event.matches(QKeySequence::Redo) ||
           (event.key() == Qt::Key_Y && modifiers == Qt::ControlModifier) ||
           (event.key() == Qt::Key_Z && modifiers == (Qt::ControlModifier | Qt::ShiftModifier));
}

// Keeps `step` last in `steps`, unless it changes nothing, and drops the
// oldest beyond MaxSteps.
template <typename Steps, typename Step> void Push(Steps& steps, Step step) {
    if (step.in == 0 && step.out.isEmpty()) {
        return;
    }
    steps.push_back(std::move(step));
    while (steps.size() > MaxSteps) {
        steps.pop_front();
    }
}

// Whether the toolkit names its context menu's items (edit-undo and so on):
// its later releases do, Qt 6.4 does not. Checked against the toolkit's own
// menu by ContextMenuTest::theMenuHasTheToolkitsItems.
constexpr bool UsesNames = QT_VERSION >= QT_VERSION_CHECK(6, 5, 0);

// The text of the clipboard or the selection, asked for once.
QString ClipboardText(QClipboard::Mode mode) {
    return TextOf(QGuiApplication::clipboard()->mimeData(mode));
}

} // namespace

LineEditGuard::LineEditGuard(QLineEdit* box) : QObject(box), box_(box), base_(box->text()) {
    box_->installEventFilter(this);
    connect(box_, &QLineEdit::textChanged, this, &LineEditGuard::TextChanged);
}

void LineEditGuard::TextChanged() {
    if (setting_) {
        return;
    }
    if (!box_->isUndoAvailable() && !box_->isRedoAvailable()) {
        // Set from the program, which starts the toolkit's history again.
        Forget();
    } else if (!box_->isRedoAvailable()) {
        // A small edit of the user's (or the toolkit's redo of the last one):
        // nothing is left to make again.
        redo_.clear();
        tip_ = QString();
    }
}

void LineEditGuard::Forget() {
    undo_.clear();
    redo_.clear();
    tip_ = QString();
    base_ = box_->text();
}

bool LineEditGuard::CanUndo() const {
    return box_->isUndoAvailable() || !undo_.empty();
}

bool LineEditGuard::CanRedo() const {
    return box_->isRedoAvailable() || !redo_.empty();
}

LineEditGuard::Step LineEditGuard::Between(const QString& from, const QString& to) {
    const qsizetype shorter = std::min(from.size(), to.size());
    qsizetype head = 0;
    while (head < shorter && from.at(head) == to.at(head)) {
        ++head;
    }
    qsizetype tail = 0;
    while (tail < shorter - head &&
           from.at(from.size() - 1 - tail) == to.at(to.size() - 1 - tail)) {
        ++tail;
    }
    return {int(head), int(from.size() - head - tail), to.mid(head, to.size() - head - tail)};
}

void LineEditGuard::SetText(const QString& text, int cursor, int selectionStart,
                            int selectionLength) {
    setting_ = true;
    box_->setText(text);
    if (selectionLength > 0) {
        box_->setSelection(selectionStart, selectionLength);
    } else {
        box_->setCursorPosition(cursor);
    }
    setting_ = false;
    base_ = box_->text();
    tip_ = QString();
    emit box_->textEdited(box_->text());
}

LineEditGuard::Step LineEditGuard::Make(const Step& step, bool select) {
    QString text = box_->text();
    if (step.at < 0 || step.in < 0 || qsizetype(step.at) + step.in > text.size()) {
        // Not a step of this text (it cannot be one; kept safe all the same):
        // the history is dropped, and the step changes nothing.
        Forget();
        return {};
    }
    Step back{step.at, int(step.out.size()), text.mid(step.at, step.in)};
    text.replace(step.at, step.in, step.out);
    const int end = int(step.at + step.out.size());
    SetText(text, end, step.at, select ? int(step.out.size()) : 0);
    return back;
}

void LineEditGuard::Record(Step step) {
    redo_.clear();
    if (box_->isUndoAvailable()) {
        // The toolkit's history is dropped by the big step: what its small
        // edits changed since it began becomes one step below the big one.
        Push(undo_, Between(box_->text(), base_));
    }
    Push(undo_, std::move(step));
}

void LineEditGuard::Undo() {
    if (box_->isUndoAvailable()) {
        if (!box_->isRedoAvailable()) {
            tip_ = box_->text();
        }
        box_->undo();
        return;
    }
    if (undo_.empty()) {
        return;
    }
    if (box_->isRedoAvailable() && !tip_.isNull()) {
        // What the toolkit could still make again is made again as one step,
        // after the big step.
        Push(redo_, Between(box_->text(), tip_));
    }
    const Step step = std::move(undo_.back());
    undo_.pop_back();
    Push(redo_, Make(step, true));
}

void LineEditGuard::Redo() {
    if (box_->isRedoAvailable()) {
        box_->redo();
        return;
    }
    if (redo_.empty()) {
        return;
    }
    const Step step = std::move(redo_.back());
    redo_.pop_back();
    Push(undo_, Make(step, false));
}

std::optional<LineEditGuard::Reach> LineEditGuard::ReachOf(const QKeyEvent& event) {
    if (event.matches(QKeySequence::Undo) || event.matches(QKeySequence::Redo) ||
        event.matches(QKeySequence::SelectAll) || event.matches(QKeySequence::Copy)) {
        return std::nullopt;
    }
    if (event.matches(QKeySequence::DeleteEndOfLine)) {
        return Reach::ToEnd;
    }
    if (event.matches(QKeySequence::Delete)) {
        return Reach::Selection;
    }
    if (event.matches(QKeySequence::DeleteEndOfWord)) {
        return Reach::WordForward;
    }
    if (event.matches(QKeySequence::DeleteStartOfWord)) {
        return Reach::WordBackward;
    }
    if (event.matches(QKeySequence::DeleteCompleteLine)) {
        return Reach::Whole;
    }
    if (event.key() == Qt::Key_Backspace) {
        return (event.modifiers() & Qt::ControlModifier) ? Reach::WordBackward : Reach::Selection;
    }
    return std::nullopt;
}

bool LineEditGuard::IsBig(const QString& text) const {
    return text.size() > BigStep || box_->selectionLength() > BigStep;
}

void LineEditGuard::Replace(const QString& text) {
    const bool selected = box_->hasSelectedText();
    const int from = selected ? box_->selectionStart() : box_->cursorPosition();
    const int removed = selected ? int(box_->selectedText().size()) : 0;
    const QString before = box_->text();
    QString replaced = before;
    replaced.replace(from, removed, text);
    const bool cut = replaced.size() > box_->maxLength();
    replaced.truncate(box_->maxLength());
    // The step that takes it back: the replaced characters where they were.
    Record(cut ? Between(replaced, before)
               : Step{from, int(text.size()), before.mid(from, removed)});
    SetText(replaced, int(std::min<qsizetype>(from + text.size(), replaced.size())), 0, 0);
}

bool LineEditGuard::ReplaceIfBig(const QString& text) {
    if (!IsBig(text)) {
        return false;
    }
    Replace(text);
    return true;
}

void LineEditGuard::StartStep() {
    // The toolkit's undo history starts a new step wherever the cursor moves.
    const int at = box_->cursorPosition();
    const int away = at > 0 ? at - 1 : at + 1;
    if (away <= box_->text().size()) {
        box_->setCursorPosition(away);
        box_->setCursorPosition(at);
    }
}

void LineEditGuard::Paste() {
    // Nothing to paste leaves the box as it was. A small text is put in as a
    // step of its own in the undo history, as the toolkit's paste does; the
    // toolkit's own paste would ask the clipboard's owner for it again.
    const QString text = ClipboardText(QClipboard::Clipboard);
    if (text.isEmpty() || ReplaceIfBig(text)) {
        return;
    }
    const int start = box_->hasSelectedText() ? box_->selectionStart() : box_->cursorPosition();
    const int length = box_->selectionLength();
    StartStep();
    if (length > 0) {
        box_->setSelection(start, length);
    }
    box_->insert(text);
    StartStep();
}

void LineEditGuard::Cut() {
    if (box_->selectionLength() > BigStep) {
        box_->copy();
        Replace(QString());
    } else {
        box_->cut();
    }
}

bool LineEditGuard::KeyPress(QKeyEvent* event) {
    if (event == QKeySequence::Undo) {
        Undo();
        return true;
    }
    if (IsRedo(*event)) {
        Redo();
        return true;
    }
    if (event == QKeySequence::Paste) {
        Paste();
        return true;
    }
    if (event == QKeySequence::Cut) {
        Cut();
        return true;
    }
    const std::optional<Reach> reach = ReachOf(*event);
    if (reach && box_->hasSelectedText()) {
        // Whatever the key, the selection and nothing more; the keys that
        // copy what they delete copy it.
        DeleteSelection(*reach == Reach::ToEnd || *reach == Reach::Whole);
        return true;
    }
    if (box_->text().size() <= BigStep) {
        return false;
    }
    if (reach) {
        return Delete(*reach);
    }
    // Typing over a big selection.
    const QString typed = event->text();
    const bool types = !typed.isEmpty() && typed.at(0).isPrint() &&
                       !(event->modifiers() & (Qt::ControlModifier | Qt::MetaModifier));
    if (!types || box_->selectionLength() <= BigStep) {
        return false;
    }
    Replace(typed);
    return true;
}

void LineEditGuard::DeleteSelection(bool copies) {
    if (copies) {
        box_->copy();
    }
    if (!ReplaceIfBig(QString())) {
        box_->del();
    }
}

bool LineEditGuard::Delete(Reach reach) {
    const int length = int(box_->text().size());
    const int cursor = box_->cursorPosition();
    switch (reach) {
    case Reach::Selection:
        // The toolkit's own way deletes one character where nothing is selected.
        return ReplaceIfBig(QString());
    case Reach::ToEnd:
    case Reach::Whole:
        if ((reach == Reach::Whole ? length : length - cursor) <= BigStep) {
            return false;
        }
        box_->setSelection(reach == Reach::Whole ? 0 : cursor, length);
        box_->copy();
        Replace(QString());
        return true;
    case Reach::WordForward:
    case Reach::WordBackward:
        // With nothing selected (see KeyPress), to the word's end or start.
        if (reach == Reach::WordForward) {
            box_->cursorWordForward(true);
        } else {
            box_->cursorWordBackward(true);
        }
        if (!ReplaceIfBig(QString())) {
            box_->del();
        }
        return true;
    }
    return false;
}

bool LineEditGuard::MiddleClick(QMouseEvent* event) {
    // Where the window system has a selection, a middle click pastes it at
    // the cursor.
    QClipboard* clipboard = QGuiApplication::clipboard();
    if (event->button() != Qt::MiddleButton || !clipboard->supportsSelection()) {
        return false;
    }
    // Read once; nothing to paste changes nothing, and a small text is put in
    // as the toolkit's own middle click would.
    const QString text = ClipboardText(QClipboard::Selection);
    box_->deselect();
    if (text.size() > BigStep) {
        Replace(text);
    } else if (!text.isEmpty()) {
        box_->insert(text);
    }
    return true;
}

bool LineEditGuard::Drop(QDropEvent* event) {
    const QMimeData* data = event->mimeData();
    if (data == nullptr || event->source() == box_) {
        return false;
    }
    // The text is asked for once, as for a paste; a small one is dropped the
    // toolkit's way, its source having just answered.
    const QString text = TextOf(data);
    if (text.isEmpty()) {
        QDragLeaveEvent leave;
        QCoreApplication::sendEvent(box_, &leave);
        event->ignore();
        return true;
    }
    if (text.size() <= BigStep) {
        return false;
    }
    // The box ends its drag as when the drag leaves it, then takes the text.
    QDragLeaveEvent leave;
    QCoreApplication::sendEvent(box_, &leave);
    box_->deselect();
    box_->setCursorPosition(box_->cursorPositionAt(event->position().toPoint()));
    Replace(text);
    event->acceptProposedAction();
    return true;
}

QMenu* LineEditGuard::OwnMenu() {
    // The toolkit's own menu, item for item, but for Paste's state: the
    // toolkit's asks the clipboard's owner up to three times (its text, then
    // its formats again where they never come), this asks once, for its
    // formats.
    auto* menu = new QMenu(box_);
    menu->setObjectName(QStringLiteral("qt_edit_menu"));
    const auto shortcut = [this](QKeySequence::StandardKey key) {
        // The toolkit leaves the keys out where they are another's shortcut.
        const QKeySequence sequence(key);
        const auto actions = box_->window()->findChildren<QAction*>();
        const bool taken = std::any_of(actions.begin(), actions.end(), [&](const QAction* action) {
            return action->shortcuts().contains(sequence);
        });
        return QCoreApplication::testAttribute(Qt::AA_DontShowShortcutsInContextMenus) || taken
                   ? QString()
                   : QLatin1Char('\t') + sequence.toString(QKeySequence::NativeText);
    };
    const auto add = [menu](const char* text, const QString& keys, const char* name,
                            const char* icon, bool enabled) {
        QAction* action = menu->addAction(QCoreApplication::translate("QLineEdit", text) + keys);
        action->setEnabled(enabled);
        if (UsesNames) {
            action->setObjectName(QLatin1String(name));
        }
        if (const QIcon themed = QIcon::fromTheme(QLatin1String(icon)); !themed.isNull()) {
            action->setIcon(themed);
        }
        return action;
    };
    const bool selected = box_->hasSelectedText();
    connect(add("&Undo", shortcut(QKeySequence::Undo), "edit-undo", "edit-undo", CanUndo()),
            &QAction::triggered, this, &LineEditGuard::Undo);
    connect(add("&Redo", shortcut(QKeySequence::Redo), "edit-redo", "edit-redo", CanRedo()),
            &QAction::triggered, this, &LineEditGuard::Redo);
    menu->addSeparator();
    connect(add("Cu&t", shortcut(QKeySequence::Cut), "edit-cut", "edit-cut", selected),
            &QAction::triggered, this, &LineEditGuard::Cut);
    connect(add("&Copy", shortcut(QKeySequence::Copy), "edit-copy", "edit-copy", selected),
            &QAction::triggered, box_, &QLineEdit::copy);
    const QMimeData* data = QGuiApplication::clipboard()->mimeData(QClipboard::Clipboard);
    connect(add("&Paste", shortcut(QKeySequence::Paste), "edit-paste", "edit-paste",
                data != nullptr && HasText(*data)),
            &QAction::triggered, this, &LineEditGuard::Paste);
    connect(
        add("Delete", QString(), "edit-delete", "edit-delete", !box_->text().isEmpty() && selected),
        &QAction::triggered, this, [this] {
            if (box_->hasSelectedText()) {
                DeleteSelection(false);
            }
        });
    menu->addSeparator();
    const bool all = box_->selectedText().size() == box_->text().size();
    connect(add("Select All", shortcut(QKeySequence::SelectAll), "select-all", "edit-select-all",
                !box_->text().isEmpty() && !all),
            &QAction::triggered, box_, &QLineEdit::selectAll);
    return menu;
}

void LineEditGuard::ContextMenu(QContextMenuEvent* event) {
    // Where the toolkit adds its menu of Unicode control characters (a class
    // of its own, not public), its whole menu is used.
    const bool ours = !QGuiApplication::styleHints()->useRtlExtensions();
    QMenu* menu = ours ? OwnMenu() : box_->createStandardContextMenu();
    menu->setAttribute(Qt::WA_DeleteOnClose);
    if (ours) {
        MakeContextMenuHeard(menu);
        menu->popup(event->globalPos());
        return;
    }
    // Where the menu is the toolkit's own, its Undo, Redo, Paste, Cut and
    // Delete go the same way as their keys. They are known by their texts,
    // which the toolkit translates the same way. Each is replaced by an item
    // of the guard's own that looks the same, so that nothing the toolkit
    // connected to it (the Delete item's goes to its editing object, not to
    // the box) runs as well.
    const auto item = [](const char* text) {
        return QCoreApplication::translate("QLineEdit", text);
    };
    const auto replace = [this, menu](QAction* action, auto run, bool enabled) {
        auto* own = new QAction(action->icon(), action->text(), menu);
        own->setEnabled(enabled);
        own->setObjectName(action->objectName());
        menu->insertAction(action, own);
        delete action;
        connect(own, &QAction::triggered, this, run);
    };
    for (QAction* action : menu->actions()) {
        const QString name = action->text().section(QLatin1Char('\t'), 0, 0);
        const bool enabled = action->isEnabled();
        if (name == item("&Undo")) {
            replace(action, &LineEditGuard::Undo, CanUndo());
        } else if (name == item("&Redo")) {
            replace(action, &LineEditGuard::Redo, CanRedo());
        } else if (name == item("&Paste")) {
            replace(action, &LineEditGuard::Paste, enabled);
        } else if (name == item("Cu&t")) {
            replace(action, &LineEditGuard::Cut, enabled);
        } else if (name == item("Delete")) {
            replace(
                action,
                [this] {
                    if (box_->hasSelectedText()) {
                        DeleteSelection(false);
                    }
                },
                enabled);
        }
    }
    MakeContextMenuHeard(menu);
    menu->popup(event->globalPos());
}

bool LineEditGuard::eventFilter(QObject* watched, QEvent* event) {
    if (watched != box_) {
        return false;
    }
    switch (event->type()) {
    case QEvent::KeyPress:
        return KeyPress(static_cast<QKeyEvent*>(event));
    case QEvent::MouseButtonRelease:
        return MiddleClick(static_cast<QMouseEvent*>(event));
    case QEvent::Drop:
        return Drop(static_cast<QDropEvent*>(event));
    case QEvent::ContextMenu:
        ContextMenu(static_cast<QContextMenuEvent*>(event));
        return true;
    default:
        return false;
    }
}

} // namespace headwright
