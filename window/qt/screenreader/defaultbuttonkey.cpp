#include "defaultbuttonkey.h"

#include <QPushButton>
#include <QTimer>

namespace headwright {

void KeepNoDefault(QPushButton* button) {
    button->setAutoDefault(false);
    // A message makes its button the default as it is shown.
    QTimer::singleShot(0, button, [button] { button->setDefault(false); });
}

} // namespace headwright
