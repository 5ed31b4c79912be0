#include "GnomeDisplayScaling.h"

#include "GioLibrary.h"

namespace {

// DisplayConfig's layout-mode: the screen laid out in logical pixels, each
// monitor's framebuffer scaled to its scale
constexpr guint32 kLogicalLayout = 1;
// an answer is a local round trip; a bus that hangs must not hold start-up
constexpr gint kTimeoutMilliseconds = 500;

} // namespace

bool StretchesX11Clients(GVariant* const currentState) {
    if (currentState == nullptr ||
        !g_variant_is_of_type(currentState, G_VARIANT_TYPE("(ua((ssss)a(siiddada{sv})a{sv})"
                                                           "a(iiduba(ssss)a{sv})a{sv})"))) {
        return false;
    }
    GVariant* const properties = g_variant_get_child_value(currentState, 3);
    guint32 layoutMode = 0;
    const bool logical = g_variant_lookup(properties, "layout-mode", "u", &layoutMode) &&
                         layoutMode == kLogicalLayout;
    g_variant_unref(properties);
    if (!logical) {
        return false;
    }
    GVariant* const logicalMonitors = g_variant_get_child_value(currentState, 2);
    bool scaled = false;
    const gsize count = g_variant_n_children(logicalMonitors);
    for (gsize index = 0; index < count && !scaled; ++index) {
        gdouble scale = 1;
        g_variant_get_child(logicalMonitors, index, "(iidub@a(ssss)@a{sv})", nullptr, nullptr,
                            &scale, nullptr, nullptr, nullptr, nullptr);
        scaled = scale != 1;
    }
    g_variant_unref(logicalMonitors);
    return scaled;
}

bool GnomeStretchesX11Clients() {
    const GioFunctions* const gio = Gio();
    if (gio == nullptr) {
        return false;
    }
    GDBusConnection* const bus = gio->busGetSync(G_BUS_TYPE_SESSION, nullptr, nullptr);
    if (bus == nullptr) {
        return false;
    }
    GVariant* const state = gio->dbusConnectionCallSync(
        bus, "org.gnome.Mutter.DisplayConfig", "/org/gnome/Mutter/DisplayConfig",
        "org.gnome.Mutter.DisplayConfig", "GetCurrentState", nullptr, nullptr,
        G_DBUS_CALL_FLAGS_NO_AUTO_START, kTimeoutMilliseconds, nullptr, nullptr);
    gio->objectUnref(bus);
    const bool stretched = StretchesX11Clients(state);
    if (state != nullptr) {
        g_variant_unref(state);
    }
    return stretched;
}
