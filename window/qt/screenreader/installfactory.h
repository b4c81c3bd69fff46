// Installing a factory of interfaces for screen readers once: each workaround
// of this folder that gives screen readers interfaces of its own installs its
// factory through this, however often it is asked to.
#pragma once

#include <QAccessible>

namespace headwright {

// Has the toolkit ask `factory` for the interfaces of the objects created
// from now on; a factory installed before changes nothing. True when this
// call installed it.
bool InstallFactoryOnce(QAccessible::InterfaceFactory factory);

} // namespace headwright
