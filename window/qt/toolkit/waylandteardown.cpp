/*
 * On Wayland flushes the C streams and leaves by _Exit, which runs no destructors or exit
 * handlers.
 */
#include "waylandteardown.h"

#include <QGuiApplication>
#include <QLatin1String>
#include <cstdio>
#include <cstdlib>

namespace headwright {

int EndProgram(int code) {
    if (QGuiApplication::platformName() == QLatin1String("wayland")) {
        std::fflush(nullptr);
        std::_Exit(code);
    }
    return code;
}

} // namespace headwright
