#include "longlinewrap.h"

#include <QTextBlock>
#include <QTextDocument>

namespace headwright {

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
