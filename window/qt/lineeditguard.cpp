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
// one step instead, and the undo history starts again from it.
constexpr qsizetype BigStep = 4096;

// Whether the toolkit names its context menu's items (edit-undo and so on):
// its later releases do, Qt 6.4 does not. Checked against the toolkit's own
// menu by ContextMenuTest::theMenuHasTheToolkitsItems.
constexpr bool UsesNames = QT_VERSION >= QT_VERSION_CHECK(6, 5, 0);

// The text of the clipboard or the selection, asked for once.
QString ClipboardText(QClipboard::Mode mode) {
    return TextOf(QGuiApplication::clipboard()->mimeData(mode));
}

} // namespace

LineEditGuard::LineEditGuard(QLineEdit* box) : QObject(box), box_(box) {
    box_->installEventFilter(this);
}

LineEditGuard::Reach LineEditGuard::ReachOf(const QKeyEvent& event) {
    if (event.matches(QKeySequence::Undo) || event.matches(QKeySequence::Redo) ||
        event.matches(QKeySequence::SelectAll) || event.matches(QKeySequence::Copy)) {
        return Reach::None;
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
    return Reach::None;
}

bool LineEditGuard::IsBig(const QString& text) const {
    return text.size() > BigStep || box_->selectionLength() > BigStep;
}

void LineEditGuard::Replace(const QString& text) {
    const bool selected = box_->hasSelectedText();
    const int from = selected ? box_->selectionStart() : box_->cursorPosition();
    const int removed = selected ? int(box_->selectedText().size()) : 0;
    QString replaced = box_->text();
    replaced.replace(from, removed, text);
    replaced.truncate(box_->maxLength());
    box_->setText(replaced);
    box_->setCursorPosition(int(std::min<qsizetype>(from + text.size(), replaced.size())));
    emit box_->textEdited(box_->text());
}

bool LineEditGuard::ReplaceIfBig(const QString& text) {
    if (box_->isReadOnly() || !IsBig(text)) {
        return false;
    }
    Replace(text);
    return true;
}

void LineEditGuard::Paste() {
    // Nothing to paste leaves the box as it was. A small text is pasted the
    // toolkit's way, which keeps it a step of its own in the undo history;
    // its source has just answered, so asking it again is quick.
    const QString text = ClipboardText(QClipboard::Clipboard);
    if (!text.isEmpty() && !ReplaceIfBig(text)) {
        box_->paste();
    }
}

void LineEditGuard::Cut() {
    if (box_->echoMode() == QLineEdit::Normal && !box_->isReadOnly() &&
        box_->selectionLength() > BigStep) {
        box_->copy();
        Replace(QString());
    } else {
        box_->cut();
    }
}

bool LineEditGuard::KeyPress(QKeyEvent* event) {
    if (event == QKeySequence::Paste) {
        Paste();
        return true;
    }
    if (event == QKeySequence::Cut) {
        Cut();
        return true;
    }
    if (box_->isReadOnly() || box_->text().size() <= BigStep) {
        return false;
    }
    if (const Reach reach = ReachOf(*event); reach != Reach::None) {
        return Delete(reach);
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

bool LineEditGuard::Delete(Reach reach) {
    const int length = int(box_->text().size());
    const int cursor = box_->cursorPosition();
    switch (reach) {
    case Reach::None:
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
        // The selection grows as the toolkit's would before it deletes it.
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
    if (event->button() != Qt::MiddleButton || !clipboard->supportsSelection() ||
        box_->isReadOnly()) {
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
    if (data == nullptr || box_->isReadOnly() || event->source() == box_) {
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
    const bool shown = box_->echoMode() == QLineEdit::Normal;
    if (!box_->isReadOnly()) {
        connect(add("&Undo", shortcut(QKeySequence::Undo), "edit-undo", "edit-undo",
                    box_->isUndoAvailable()),
                &QAction::triggered, box_, &QLineEdit::undo);
        connect(add("&Redo", shortcut(QKeySequence::Redo), "edit-redo", "edit-redo",
                    box_->isRedoAvailable()),
                &QAction::triggered, box_, &QLineEdit::redo);
        menu->addSeparator();
        connect(add("Cu&t", shortcut(QKeySequence::Cut), "edit-cut", "edit-cut", selected && shown),
                &QAction::triggered, this, &LineEditGuard::Cut);
    }
    connect(add("&Copy", shortcut(QKeySequence::Copy), "edit-copy", "edit-copy", selected && shown),
            &QAction::triggered, box_, &QLineEdit::copy);
    if (!box_->isReadOnly()) {
        const QMimeData* data = QGuiApplication::clipboard()->mimeData(QClipboard::Clipboard);
        connect(add("&Paste", shortcut(QKeySequence::Paste), "edit-paste", "edit-paste",
                    data != nullptr && HasText(*data)),
                &QAction::triggered, this, &LineEditGuard::Paste);
        connect(add("Delete", QString(), "edit-delete", "edit-delete",
                    !box_->text().isEmpty() && selected),
                &QAction::triggered, this, [this] {
                    if (box_->hasSelectedText() && !ReplaceIfBig(QString())) {
                        box_->del();
                    }
                });
    }
    if (!menu->isEmpty()) {
        menu->addSeparator();
    }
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
    // Where the menu is the toolkit's own, its Paste, Cut and Delete go the
    // same way as their keys. They are known by their texts, which the
    // toolkit translates the same way. Each is replaced by an item of the
    // guard's own that looks the same, so that nothing the toolkit connected
    // to it (the Delete item's goes to its editing object, not to the box)
    // runs as well.
    const auto item = [](const char* text) {
        return QCoreApplication::translate("QLineEdit", text);
    };
    const auto replace = [this, menu](QAction* action, auto run) {
        auto* own = new QAction(action->icon(), action->text(), menu);
        own->setEnabled(action->isEnabled());
        own->setObjectName(action->objectName());
        menu->insertAction(action, own);
        delete action;
        connect(own, &QAction::triggered, this, run);
    };
    for (QAction* action : menu->actions()) {
        const QString name = action->text().section(QLatin1Char('\t'), 0, 0);
        if (name == item("&Paste")) {
            replace(action, &LineEditGuard::Paste);
        } else if (name == item("Cu&t")) {
            replace(action, &LineEditGuard::Cut);
        } else if (name == item("Delete")) {
            replace(action, [this] {
                if (box_->hasSelectedText() && !ReplaceIfBig(QString())) {
                    box_->del();
                }
            });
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
