#include "mimetext.h"

#include <QMimeData>
#include <QStringList>

namespace headwright {
namespace {

// The format a desktop program offers its text in besides the plain one,
// which QMimeData::text asks for first and, should no answer come, the plain
// one after it: two waits where the owner never sends the text.
QLatin1String Utf8Text() {
    return QLatin1String("text/plain;charset=utf-8");
}

} // namespace

bool HasText(const QMimeData& data) {
    const QStringList formats = data.formats();
    return formats.contains(QLatin1String("text/plain")) ||
           formats.contains(QLatin1String("text/uri-list"));
}

QString TextOf(const QMimeData* data) {
    if (data == nullptr) {
        return {};
    }
    const QStringList formats = data->formats();
    // One format is asked for: the one in UTF-8 where it is offered (the
    // toolkit then asks for nothing else), the plain one otherwise (where
    // QMimeData::text does not ask for the unoffered UTF-8 one).
    if (formats.contains(Utf8Text())) {
        return QString::fromUtf8(data->data(Utf8Text()));
    }
    if (formats.contains(QLatin1String("text/plain")) ||
        formats.contains(QLatin1String("text/uri-list"))) {
        return data->text();
    }
    return {};
}

} // namespace headwright
