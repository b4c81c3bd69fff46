#include "steadycursor.h"

#include <QEvent>
#include <QLineEdit>

namespace headwright {
namespace {

// From this many characters on, a repaint of the box takes long enough that
// the cursor's blink alone would keep the program busy.
constexpr qsizetype HugeText = qsizetype{256} * 1024;

// Watches the toolkit's editing object behind a box, which owns its blink
// timer.
class SteadyCursor : public QObject {
public:
    explicit SteadyCursor(QLineEdit* box) : QObject(box), box_(box) {}

protected:
    bool eventFilter(QObject*, QEvent* event) override {
        // While the box holds a huge text, every timer event of the editing
        // object is dropped, not only its blink timer's ticks, so that the
        // cursor stays shown and the line is not repainted for nothing.
        return event->type() == QEvent::Timer && box_->text().size() > HugeText;
    }

private:
    QLineEdit* box_;
};

} // namespace

void HoldCursorSteadyOnHugeText(QLineEdit* box) {
    // The toolkit's editing object is the box's only input control child.
    for (QObject* child : box->children()) {
        if (!child->isWidgetType() && child->inherits("QInputControl")) {
            child->installEventFilter(new SteadyCursor(box));
            return;
        }
    }
}

} // namespace headwright
