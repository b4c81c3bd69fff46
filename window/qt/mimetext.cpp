#include "mimetext.h"

#include <QMimeData>
#include <QStringList>

namespace headwright {

bool HasText(const QMimeData& data) {
    const QStringList formats = data.formats();
    return formats.contains(QLatin1String("text/plain")) ||
           formats.contains(QLatin1String("text/uri-list"));
}

QString TextOf(const QMimeData* data) {
    return data != nullptr && HasText(*data) ? data->text() : QString();
}

} // namespace headwright
