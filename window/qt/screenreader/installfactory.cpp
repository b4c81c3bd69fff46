/*
 * Keeps one process-wide set of factories already handed to the toolkit, so a repeated request
 * returns false before reaching it.
 */
#include "installfactory.h"

#include <QAccessible>
#include <set>

namespace headwright {

bool InstallFactoryOnce(QAccessible::InterfaceFactory factory) {
    static std::set<QAccessible::InterfaceFactory> installed;
    if (!installed.insert(factory).second) {
        return false;
    }
    QAccessible::installFactory(factory);
    return true;
}

} // namespace headwright
