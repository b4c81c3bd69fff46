#include "longlinewrap.h"

#include "form.h"

#include <QTextBlock>
#include <QTextDocument>

namespace headwright {
namespace {

// A run longer than this fills many of the box's rows either way, so wrapping
// it anywhere shows it the same.
constexpr auto LongestQuickRun = static_cast<qsizetype>(form::LongestQuickRun);

} // namespace

namespace {

bool BreaksRun(QChar c) {
    return c == QLatin1Char(' ') || c == QLatin1Char('\t') || c == QLatin1Char('\n') ||
           c == QLatin1Char('\r') || c == QChar::ParagraphSeparator || c == QChar::LineSeparator;
}

} // namespace

// Only a space or a tab is sure to let a line break: everything else counts
// towards a run, which at worst wraps anywhere a text that would have broken.
// A run that may start at `from` is too long unless one of the next
// LongestQuickRun + 1 characters breaks it; looking from the far end of that
// window back finds the last break in it, after which the next run may
// start, so a text with a break every few characters is read only about once
// every LongestQuickRun characters.
bool HasLongRun(QStringView text) {
    qsizetype from = 0;
    while (text.size() - from > LongestQuickRun) {
        qsizetype at = from + LongestQuickRun;
        while (at >= from && !BreaksRun(text[at])) {
            --at;
        }
        if (at < from) {
            return true;
        }
        from = at + 1;
    }
    return false;
}

bool ChangeHasLongRun(const QTextDocument& document, int position, int added) {
    // Only the blocks the change touched can hold a new long run.
    const QTextBlock first = document.findBlock(position);
    const QTextBlock last = document.findBlock(position + added);
    for (QTextBlock block = first; block.isValid(); block = block.next()) {
        if (HasLongRun(block.text())) {
            return true;
        }
        if (block == last) {
            break;
        }
    }
    return false;
}

} // namespace headwright
