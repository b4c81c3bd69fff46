// What several of the window's tests check with: this process's resident
// memory, whether it tells anything here, the window settled after input,
// and an item of a single-line box's context menu triggered.
#pragma once

#include <QAction>
#include <QApplication>
#include <QContextMenuEvent>
#include <QLineEdit>
#include <QMenu>
#include <QString>
#include <cstdio>
#include <unistd.h>

namespace headwright::testing {

// AddressSanitizer holds freed memory back on purpose, so resident memory
// says nothing about the program there.
#if defined(__SANITIZE_ADDRESS__)
inline constexpr bool MemoryTells = false;
#elif defined(__has_feature)
#if __has_feature(address_sanitizer)
inline constexpr bool MemoryTells = false;
#else
inline constexpr bool MemoryTells = true;
#endif
#else
inline constexpr bool MemoryTells = true;
#endif

// Resident memory of this process, in MiB.
inline double ResidentMiB() {
    long pages = 0, resident = 0;
    FILE* statm = std::fopen("/proc/self/statm", "r");
    if (statm == nullptr || std::fscanf(statm, "%ld %ld", &pages, &resident) != 2) {
        qFatal("cannot read /proc/self/statm");
    }
    std::fclose(statm);
    return double(resident) * double(sysconf(_SC_PAGESIZE)) / (1024.0 * 1024.0);
}

// Until everything pending is handled and `window` painted.
inline void Settle(QWidget* window) {
    QCoreApplication::processEvents();
    window->repaint();
    QCoreApplication::processEvents();
}

// Opens the box's context menu as the menu key would and triggers the item
// that reads `name`, its access key and shortcut aside. False where there is
// no such item or it is disabled.
inline bool TriggerMenuItem(QLineEdit* box, const QString& name) {
    QContextMenuEvent event(QContextMenuEvent::Keyboard, QPoint(5, 5),
                            box->mapToGlobal(QPoint(5, 5)));
    QApplication::sendEvent(box, &event);
    auto* menu = qobject_cast<QMenu*>(QApplication::activePopupWidget());
    if (menu == nullptr) {
        return false;
    }
    QAction* found = nullptr;
    for (QAction* item : menu->actions()) {
        if (item->text().section(QLatin1Char('\t'), 0, 0).remove(QLatin1Char('&')) == name) {
            found = item;
        }
    }
    if (found != nullptr && found->isEnabled()) {
        found->trigger();
    }
    menu->close();
    return found != nullptr && found->isEnabled();
}

} // namespace headwright::testing
