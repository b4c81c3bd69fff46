#include "selectionfilter.h"

#include "focusarrival.h"

#include <QAccessible>
#include <QWidget>

namespace headwright {
namespace {

QAccessible::UpdateHandler Passed = nullptr;

// Passes every accessibility event on, except selection changes in a box that
// the focus has not arrived at. Tab selects the arriving box's whole text
// before the focus is reported moved, and the leaving box drops its
// selection, so a screen reader would report both on the box it still thinks
// has the focus ("Text unselected", the new value said twice); Tags and Clear
// replace the output box's text, dropping its selection, while the focus is
// on the button. Once the focus has arrived, the screen reader reads the
// selection from the box itself.
void PassOn(QAccessibleEvent* event) {
    if (event->type() == QAccessible::TextSelectionChanged) {
        auto* box = qobject_cast<QWidget*>(event->object());
        if (box != nullptr && (!box->hasFocus() || FocusArrival() != box)) {
            return;
        }
    }
    if (Passed != nullptr) {
        Passed(event);
        return;
    }
    // No handler before ours: the platform's own bridge takes it.
    QAccessible::installUpdateHandler(nullptr);
    QAccessible::updateAccessibility(event);
    QAccessible::installUpdateHandler(PassOn);
}

} // namespace

void FilterSelectionChanges() {
    static const bool installed = [] {
        TrackFocusArrival();
        Passed = QAccessible::installUpdateHandler(PassOn);
        return true;
    }();
    (void)installed;
}

} // namespace headwright
