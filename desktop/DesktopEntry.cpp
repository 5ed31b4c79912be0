#include "DesktopEntry.h"

#include "X11Connection.h"

#include <QByteArray>
#include <QEvent>
#include <QGuiApplication>
#include <QObject>
#include <QPlatformSurfaceEvent>
#include <QString>
#include <QWindow>

#include <cstdint>
#include <xcb/xcb.h>

namespace {

// Qt 6.4 names the entry to X11 only through WM_CLASS, which KWin does not
// match entries by; each window gets KDE's own property as soon as it has an
// X window, before it is mapped.
class X11DesktopEntry final : public QObject {
public:
    X11DesktopEntry(xcb_connection_t& x11, const QString& entryName)
        : QObject(qApp), connection(x11), name(entryName.toUtf8()),
          property(InternAtom(x11, "_KDE_NET_WM_DESKTOP_FILE")),
          utf8String(InternAtom(x11, "UTF8_STRING")) {
        qApp->installEventFilter(this);
    }

protected:
    bool eventFilter(QObject* watched, QEvent* event) override {
        if (event->type() == QEvent::PlatformSurface &&
            static_cast<const QPlatformSurfaceEvent*>(event)->surfaceEventType() ==
                QPlatformSurfaceEvent::SurfaceCreated) {
            if (const auto* window = qobject_cast<const QWindow*>(watched);
                window != nullptr && window->isTopLevel()) {
                xcb_change_property(&connection, XCB_PROP_MODE_REPLACE,
                                    static_cast<xcb_window_t>(window->winId()), property,
                                    utf8String, 8, static_cast<std::uint32_t>(name.size()),
                                    name.constData());
            }
        }
        return QObject::eventFilter(watched, event);
    }

private:
    xcb_connection_t& connection;
    const QByteArray name;
    const xcb_atom_t property;
    const xcb_atom_t utf8String;
};

} // namespace

void NameDesktopEntry(const QString& name) {
    QGuiApplication::setDesktopFileName(name);
    if (xcb_connection_t* const connection = X11Connection()) {
        new X11DesktopEntry(*connection, name); // lives as long as the application
    }
}
