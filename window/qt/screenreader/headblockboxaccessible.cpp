#include "headblockboxaccessible.h"

#include "installfactory.h"
#include "textboxaccessible.h"

#include <QAbstractTextDocumentLayout>
#include <QAccessible>
#include <QPlainTextEdit>
#include <QTextBlock>
#include <QTextBoundaryFinder>
#include <QTextCursor>
#include <QTextDocument>
#include <QTextLayout>
#include <algorithm>
#include <vector>

namespace headwright {
namespace {

// A line break as screen readers read it: the document keeps a paragraph's
// end, and a line break typed with Shift+Enter, as characters of their own.
QString WithNewLines(QString text) {
    return text.replace(QChar::ParagraphSeparator, QLatin1Char('\n'))
        .replace(QChar::LineSeparator, QLatin1Char('\n'));
}

// A paragraph's layout, laid out if the box has not needed it yet.
QTextLayout* LaidOut(const QTextBlock& block) {
    block.document()->documentLayout()->blockBoundingRect(block);
    return block.layout();
}

// How far beyond the window's edge a character scrolled out of view is put:
// a screen reader counts a point on the edge, and the one after it, as inside.
constexpr int OutOfWindow = 2;

int End(const QTextBlock& block, int count) {
    return std::min(block.position() + block.length(), count);
}

// Where the text near `offset` may be cut into pieces of a kind: from the
// start of the paragraph before the offset's to the end of the one after it
// (no piece is looked for further away), that stretch's start, every
// boundary of the kind inside it, and its end, in order.
std::vector<int> Cuts(const QTextDocument& document, int offset, int count,
                      QAccessible::TextBoundaryType type) {
    if (type == QAccessible::NoBoundary) {
        return count > 0 ? std::vector<int>{0, count} : std::vector<int>{0};
    }
    QTextBlock block = document.findBlock(std::min(offset, std::max(count - 1, 0)));
    if (!block.isValid()) {
        block = document.lastBlock();
    }
    QTextBlock first = block.previous().isValid() ? block.previous() : block;
    QTextBlock last = block.next().isValid() ? block.next() : block;
    const int from = first.position(), to = End(last, count);
    std::vector<int> cuts{from};
    if (type == QAccessible::LineBoundary || type == QAccessible::ParagraphBoundary) {
        for (QTextBlock b = first; b.isValid(); b = b.next()) {
            if (type == QAccessible::ParagraphBoundary) {
                cuts.push_back(b.position());
            } else {
                const QTextLayout* layout = LaidOut(b);
                for (int i = 0; i < layout->lineCount(); ++i) {
                    cuts.push_back(b.position() + layout->lineAt(i).textStart());
                }
            }
            if (b == last) {
                break;
            }
        }
    } else {
        const QString text = WithNewLines(document.toRawText().mid(from, to - from));
        QTextBoundaryFinder::BoundaryType kind = QTextBoundaryFinder::Grapheme;
        if (type == QAccessible::WordBoundary) {
            kind = QTextBoundaryFinder::Word;
        } else if (type == QAccessible::SentenceBoundary) {
            kind = QTextBoundaryFinder::Sentence;
        }
        QTextBoundaryFinder finder(kind, text);
        for (qsizetype at = finder.toNextBoundary(); at > 0; at = finder.toNextBoundary()) {
            cuts.push_back(from + static_cast<int>(at));
        }
    }
    cuts.push_back(to);
    std::sort(cuts.begin(), cuts.end());
    cuts.erase(std::unique(cuts.begin(), cuts.end()), cuts.end());
    return cuts;
}

// The output box's class and its way of taking a whole new text.
const QMetaObject* BoxClass = nullptr;
SetWholeText SetBoxText = nullptr;

// The text interface of the output box (headblockboxaccessible.h).
class HeadBlockBoxAccessible final : public TextBoxAccessible {
public:
    explicit HeadBlockBoxAccessible(QPlainTextEdit* box) : TextBoxAccessible(box, true) {}

    // The text is all there is: the box's scroll bars and viewport are hidden
    // from screen readers.
    int childCount() const override { return 0; }
    QAccessibleInterface* child(int) const override { return nullptr; }
    int indexOfChild(const QAccessibleInterface*) const override { return -1; }

    void removeSelection(int selectionIndex) override {
        if (selectionIndex == 0) {
            QTextCursor cursor = box()->textCursor();
            cursor.clearSelection();
            box()->setTextCursor(cursor);
        }
    }
    void setSelection(int selectionIndex, int startOffset, int endOffset) override {
        const int count = characterCount();
        if (selectionIndex != 0 || startOffset < 0 || endOffset < 0 || startOffset > count ||
            endOffset > count) {
            return;
        }
        QTextCursor cursor = box()->textCursor();
        cursor.setPosition(startOffset);
        cursor.setPosition(endOffset, QTextCursor::KeepAnchor);
        box()->setTextCursor(cursor);
    }
    int cursorPosition() const override { return box()->textCursor().position(); }
    void setCursorPosition(int position) override {
        if (position < 0 || position > characterCount()) {
            return;
        }
        QTextCursor cursor = box()->textCursor();
        cursor.setPosition(position);
        box()->setTextCursor(cursor);
    }
    // A line break is one "\n".
    QString text(int startOffset, int endOffset) const override {
        const QString all = value();
        if (endOffset < 0 || endOffset > all.size()) {
            endOffset = static_cast<int>(all.size());
        }
        if (startOffset < 0 || startOffset > endOffset) {
            return {};
        }
        return all.mid(startOffset, endOffset - startOffset);
    }
    using TextBoxAccessible::text;
    int characterCount() const override { return box()->document()->characterCount() - 1; }

    // Where characters are on screen, in screen coordinates, and back. A
    // character out of view has an empty rectangle at the edge it is beyond.
    QRect characterRect(int offset) const override {
        const int count = characterCount();
        // The toolkit's bridge takes a range's extents as those of its
        // characters and of the one after it: at the end of the text, that is the
        // last character again.
        if (offset == count && count > 0) {
            return characterRect(count - 1);
        }
        if (offset < 0 || offset >= count) {
            return {};
        }
        const QTextBlock block = box()->document()->findBlock(offset);
        const QTextLayout* layout = LaidOut(block);
        const int within = offset - block.position();
        const QTextLine line = layout->lineForTextPosition(within);
        if (!line.isValid()) {
            return {};
        }
        QTextCursor at(box()->document());
        at.setPosition(offset);
        // The caret's rectangle is centred on the caret, whose place on its row
        // is known; a line break is as wide as a caret.
        const QRect caret = box()->cursorRect(at);
        const qreal x1 = line.cursorToX(within);
        const qreal x2 = within + 1 < block.length() ? line.cursorToX(within + 1) : x1 + 1;
        const qreal start = caret.left() + caret.width() / 2.0 - x1;
        const QRect local(QPoint(qRound(start + std::min(x1, x2)), caret.top()),
                          QPoint(qRound(start + std::max(x1, x2)) - 1, caret.bottom()));
        QWidget* view = box()->viewport();
        const QRect shown = local.intersected(view->rect());
        if (shown.isEmpty()) {
            // Scrolled out of view: no area, where it is unless that is inside
            // the window, else just beyond the window's edge on the side it is
            // scrolled to, so that it is still before or after what shows.
            const QRect edge = view->rect();
            const QRect frame = box()->window()->frameGeometry();
            QPoint at = view->mapToGlobal(local.topLeft());
            if (local.top() > edge.bottom()) {
                at.setY(std::max(at.y(), frame.bottom() + OutOfWindow));
            } else if (local.bottom() < edge.top()) {
                at.setY(std::min(at.y(), frame.top() - OutOfWindow));
            }
            if (local.left() > edge.right()) {
                at.setX(std::max(at.x(), frame.right() + OutOfWindow));
            } else if (local.right() < edge.left()) {
                at.setX(std::min(at.x(), frame.left() - OutOfWindow));
            }
            return {at, QSize(0, 0)};
        }
        return {view->mapToGlobal(shown.topLeft()), shown.size()};
    }
    int offsetAtPoint(const QPoint& point) const override {
        QWidget* view = box()->viewport();
        const QPoint local = view->mapFromGlobal(point);
        if (!view->rect().contains(local)) {
            return -1;
        }
        return box()->cursorForPosition(local).position();
    }
    void scrollToSubstring(int startIndex, int endIndex) override {
        // The box scrolls to keep its caret in sight.
        const QTextCursor kept = box()->textCursor();
        setCursorPosition(endIndex);
        box()->ensureCursorVisible();
        setCursorPosition(startIndex);
        box()->ensureCursorVisible();
        box()->setTextCursor(kept);
    }

    void replaceText(int startOffset, int endOffset, const QString& text) override {
        if (startOffset < 0 || startOffset > endOffset || endOffset > characterCount()) {
            return;
        }
        QTextCursor cursor = box()->textCursor();
        cursor.setPosition(startOffset);
        cursor.setPosition(endOffset, QTextCursor::KeepAnchor);
        cursor.insertText(text);
        box()->setTextCursor(cursor);
    }

protected:
    QString value() const override { return WithNewLines(box()->document()->toRawText()); }
    void setValue(const QString& text) override { SetBoxText(*box(), text); }
    std::pair<int, int> selected() const override {
        const QTextCursor cursor = box()->textCursor();
        return {cursor.selectionStart(), cursor.selectionEnd()};
    }
    // A line is a row the box shows; a line or paragraph ends after its line
    // break.
    std::vector<int> cuts(int offset, QAccessible::TextBoundaryType type) const override {
        return Cuts(*box()->document(), offset, characterCount(), type);
    }
    bool endsWithLineBreak() const override {
        return box()->document()->lastBlock().text().isEmpty();
    }
    // Nothing beyond the box's defaults.
    QString runAttributes() const override { return {}; }

private:
    QPlainTextEdit* box() const { return static_cast<QPlainTextEdit*>(widget()); }
};

QAccessibleInterface* Factory(const QString& className, QObject* object) {
    if (className == QLatin1String(BoxClass->className()) && object != nullptr) {
        return new HeadBlockBoxAccessible(static_cast<QPlainTextEdit*>(object));
    }
    return nullptr;
}

} // namespace

void InstallHeadBlockBoxAccessible(const QMetaObject& boxClass, SetWholeText setText) {
    if (BoxClass == nullptr) {
        BoxClass = &boxClass;
        SetBoxText = setText;
    }
    InstallFactoryOnce(Factory);
}

} // namespace headwright
