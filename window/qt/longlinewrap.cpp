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

// Only a space or a tab is sure to let a line break: everything else counts
// towards a run, which at worst wraps anywhere a text that would have broken.
bool HasLongRun(QStringView text) {
    qsizetype run = 0;
    for (const QChar c : text) {
        if (c == QLatin1Char(' ') || c == QLatin1Char('\t') || c == QLatin1Char('\n') ||
            c == QLatin1Char('\r') || c == QChar::ParagraphSeparator || c == QChar::LineSeparator) {
            run = 0;
        } else if (++run > LongestQuickRun) {
            return true;
        }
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
