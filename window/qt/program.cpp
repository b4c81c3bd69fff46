#include "program.h"

#include "identity.h"

#include <QApplication>

#if defined(__GLIBC__)
#include <malloc.h>
#endif

namespace headwright {

QString Text(std::u16string_view text) {
    return QString::fromUtf16(text.data(), static_cast<qsizetype>(text.size()));
}

void ChoosePlatform() {
    if (!qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM") || qEnvironmentVariableIsEmpty("DISPLAY")) {
        return;
    }
    // The toolkit tries them in this order and takes the first that starts.
    qputenv("QT_QPA_PLATFORM", "xcb;wayland");
}

QFont ProgramFont() {
    QFont font = QApplication::font();
    font.setPixelSize(11);
    return font;
}

void SetUpProgram() {
#if defined(__GLIBC__)
    // The C library serves a block from its heap once it has freed a mapped
    // one as big, and gives the heap's free top back whenever it grows past
    // twice that. A Tags at 64 Ki characters a value frees and takes again
    // blocks of some hundreds of KiB (the composed text, its layout), so the
    // heap's top went back and came again each time, at a page fault for
    // every page: about 1,200 a Tags, 4 % of its time. Blocks under 32 MiB
    // (the library's own upper bound for the first) come from the heap from
    // the start, and the top is given back past 8 MiB, so that little more
    // than that stays with the program after Clear; the output box gives
    // back a big document's memory itself (documentmemory.h).
    mallopt(M_MMAP_THRESHOLD, 32 * 1024 * 1024);
    mallopt(M_TRIM_THRESHOLD, 8 * 1024 * 1024);
#endif
    QCoreApplication::setApplicationName(Text(identity::Product));
    QCoreApplication::setOrganizationName(Text(identity::Maker));
    QCoreApplication::setApplicationVersion(Text(identity::RecordVersion));
    // Matches the installed desktop entry, so that the desktop shows our icon
    // and name for the running window.
    QGuiApplication::setDesktopFileName(Text(identity::AppId));
    QApplication::setFont(ProgramFont());
}

} // namespace headwright
