#include "ui/widgets/own_window.h"

#include <QGuiApplication>
#include <QWidget>

namespace vz {

bool ownWindowPossible(bool offered) { return offered && QGuiApplication::platformName() == QLatin1String("xcb"); }

void takeOwnWindow(QWidget& widget) {
    widget.setAttribute(Qt::WA_NativeWindow);
    widget.setAttribute(Qt::WA_DontCreateNativeAncestors);
    widget.setAttribute(Qt::WA_PaintOnScreen);
    widget.setAttribute(Qt::WA_NoSystemBackground);
}

}  // namespace vz
