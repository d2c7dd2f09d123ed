#pragma once
// For widgets that draw their own native window over a connection of their
// own (a surface the platform offers; on X11 only, where the toolkit's
// window is a plain X window that another connection may draw into).

class QWidget;

namespace vz {

// Whether such a surface can be used in this session: `offered` says the
// platform has one; the toolkit must be on X11 too.
bool ownWindowPossible(bool offered);

// Gives `widget` a native window of its own (its ancestors stay as they
// are) that the toolkit neither fills nor paints; the widget's paintEngine()
// must return null while it draws that way.
void takeOwnWindow(QWidget& widget);

}  // namespace vz
