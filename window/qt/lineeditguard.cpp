#include "lineeditguard.h"

#include <QAction>
#include <QApplication>
#include <QClipboard>
#include <QContextMenuEvent>
#include <QCoreApplication>
#include <QDropEvent>
#include <QKeyEvent>
#include <QKeySequence>
#include <QLineEdit>
#include <QMenu>
#include <QMimeData>
#include <QMouseEvent>
#include <algorithm>

namespace headwright {
namespace {

// A step that inserts or removes more characters than this would keep one
// undo record for each (about 20 bytes apiece, kept for good); it is made in
// one step instead, and the undo history starts again from it.
constexpr qsizetype BigStep = 4096;

// From this many characters on, a repaint of the box takes long enough that
// the cursor's blink alone would keep the program busy.
constexpr qsizetype HugeText = qsizetype{256} * 1024;

} // namespace

LineEditGuard::LineEditGuard(QLineEdit* box) : QObject(box), box_(box) {
    box_->installEventFilter(this);
    // The toolkit's editing object is the box's only input control child.
    for (QObject* child : box_->children()) {
        if (!child->isWidgetType() && child->inherits("QInputControl")) {
            control_ = child;
            control_->installEventFilter(this);
            break;
        }
    }
}

bool LineEditGuard::IsBig(const QString& text) const {
    return text.size() > BigStep || box_->selectedText().size() > BigStep;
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
    if (!ReplaceIfBig(QGuiApplication::clipboard()->text())) {
        box_->paste();
    }
}

void LineEditGuard::Cut() {
    if (box_->echoMode() == QLineEdit::Normal && !box_->isReadOnly() &&
        box_->selectedText().size() > BigStep) {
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
    if (box_->isReadOnly() || box_->selectedText().size() <= BigStep) {
        return false;
    }
    // Typing over, or deleting, a big selection.
    const bool deletes = (event->key() == Qt::Key_Backspace || event->key() == Qt::Key_Delete) &&
                         event->modifiers() == Qt::NoModifier;
    const QString typed = event->text();
    const bool types = !typed.isEmpty() && typed.at(0).isPrint() &&
                       !(event->modifiers() & (Qt::ControlModifier | Qt::MetaModifier));
    if (!deletes && !types) {
        return false;
    }
    Replace(deletes ? QString() : typed);
    return true;
}

bool LineEditGuard::MiddleClick(QMouseEvent* event) {
    // Where the window system has a selection, a middle click pastes it at
    // the cursor.
    QClipboard* clipboard = QGuiApplication::clipboard();
    if (event->button() != Qt::MiddleButton || !clipboard->supportsSelection() ||
        box_->isReadOnly()) {
        return false;
    }
    const QString text = clipboard->text(QClipboard::Selection);
    if (text.size() <= BigStep) {
        return false;
    }
    box_->deselect();
    Replace(text);
    return true;
}

bool LineEditGuard::Drop(QDropEvent* event) {
    const QMimeData* data = event->mimeData();
    if (data == nullptr || !data->hasText() || box_->isReadOnly() || event->source() == box_ ||
        data->text().size() <= BigStep) {
        return false;
    }
    // The box ends its drag as when the drag leaves it, then takes the text.
    QDragLeaveEvent leave;
    QCoreApplication::sendEvent(box_, &leave);
    box_->deselect();
    box_->setCursorPosition(box_->cursorPositionAt(event->position().toPoint()));
    Replace(data->text());
    event->acceptProposedAction();
    return true;
}

void LineEditGuard::ContextMenu(QContextMenuEvent* event) {
    QMenu* menu = box_->createStandardContextMenu();
    menu->setAttribute(Qt::WA_DeleteOnClose);
    // The menu's Paste, Cut and Delete go the same way as their keys. They are
    // known by their texts, which the toolkit translates the same way.
    const auto item = [](const char* text) {
        return QCoreApplication::translate("QLineEdit", text);
    };
    for (QAction* action : menu->actions()) {
        const QString name = action->text().section(QLatin1Char('\t'), 0, 0);
        if (name == item("&Paste")) {
            action->disconnect(box_);
            connect(action, &QAction::triggered, this, &LineEditGuard::Paste);
        } else if (name == item("Cu&t")) {
            action->disconnect(box_);
            connect(action, &QAction::triggered, this, &LineEditGuard::Cut);
        } else if (name == item("Delete")) {
            action->disconnect(box_);
            connect(action, &QAction::triggered, this, [this] {
                if (!ReplaceIfBig(QString())) {
                    box_->del();
                }
            });
        }
    }
    menu->popup(event->globalPos());
}

bool LineEditGuard::eventFilter(QObject* watched, QEvent* event) {
    if (watched == control_) {
        // While the box holds a huge text, every timer event of the editing
        // object is dropped, not only its blink timer's ticks, so that the
        // cursor stays shown and the line is not repainted for nothing.
        return event->type() == QEvent::Timer && box_->text().size() > HugeText;
    }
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
