#include "steadycursor.h"

#include <QEvent>
#include <QLineEdit>
#include <QTextBoundaryFinder>
#include <QtGlobal>

namespace headwright {
namespace {

// From this many characters on, a repaint of the box takes long enough that
// the cursor's blink alone would keep the program busy.
constexpr qsizetype HugeText = qsizetype{256} * 1024;

// The toolkit before 6.8 lays out a long grapheme cluster (a letter with
// many combining marks) so slowly that a short text can cost more to draw
// than a huge one of ordinary characters (steadycursor.h).
constexpr bool SlowClusterFaultPresent = QT_VERSION < QT_VERSION_CHECK(6, 8, 0);

// What a text may cost to draw, counted as the sum of the squares of its
// grapheme clusters' lengths, before its blink would keep the program busy:
// one cluster of 1024 characters (or 1024 of 32) cost about as much to draw
// on Qt 6.4 as the huge text above; ordinary text, whose clusters are a few
// characters each, stays below it at any length up to the huge text.
constexpr qint64 ClusterBudget = qint64{1} << 20;

// Whether `text`'s grapheme clusters cost more than the budget to draw
// (unused, and so unneeded to clang, where the toolkit has no such fault).
[[maybe_unused]] bool SlowToDraw(const QString& text) {
    QTextBoundaryFinder clusters(QTextBoundaryFinder::Grapheme, text);
    qint64 cost = 0;
    qsizetype start = 0;
    for (qsizetype end = clusters.toNextBoundary(); end > 0; end = clusters.toNextBoundary()) {
        const qint64 length = end - start;
        cost += length * length;
        if (cost > ClusterBudget) {
            return true;
        }
        start = end;
    }
    return false;
}

// Watches the toolkit's editing object behind a box, which owns its blink
// timer.
class SteadyCursor : public QObject {
public:
    explicit SteadyCursor(QLineEdit* box) : QObject(box), box_(box) {
        if constexpr (SlowClusterFaultPresent) {
            connect(box, &QLineEdit::textChanged, this, [this] { measured_ = false; });
        }
    }

protected:
    bool eventFilter(QObject*, QEvent* event) override {
        // While the box holds a huge text, or one slow to draw, every timer
        // event of the editing object is dropped, not only its blink timer's
        // ticks, so that the cursor stays shown and the line is not
        // repainted for nothing.
        if (event->type() != QEvent::Timer) {
            return false;
        }
        const QString text = box_->text();
        if (text.size() > HugeText) {
            return true;
        }
        if constexpr (SlowClusterFaultPresent) {
            // Measured once a change, at the first tick after it.
            if (!measured_) {
                slow_ = SlowToDraw(text);
                measured_ = true;
            }
            return slow_;
        }
        return false;
    }

private:
    QLineEdit* box_;
    bool measured_ = false;
    bool slow_ = false;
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
