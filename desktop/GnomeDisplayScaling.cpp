#include "GnomeDisplayScaling.h"

#include <cstring>
#include <dbus/dbus.h>

namespace {

constexpr const char* CurrentStateSignature =
    "ua((ssss)a(siiddada{sv})a{sv})a(iiduba(ssss)a{sv})a{sv}";
// DisplayConfig's layout-mode: the screen laid out in logical pixels, each
// monitor's framebuffer scaled to its scale
constexpr dbus_uint32_t LogicalLayout = 1;
// an answer is a local round trip; a bus that hangs must not hold start-up
constexpr int TimeoutMilliseconds = 500;

// The properties' layout-mode is the logical one.
bool LaidOutLogically(DBusMessageIter properties) {
    DBusMessageIter property;
    for (dbus_message_iter_recurse(&properties, &property);
         dbus_message_iter_get_arg_type(&property) == DBUS_TYPE_DICT_ENTRY;
         dbus_message_iter_next(&property)) {
        DBusMessageIter entry;
        dbus_message_iter_recurse(&property, &entry);
        const char* key = nullptr;
        dbus_message_iter_get_basic(&entry, &key);
        if (std::strcmp(key, "layout-mode") != 0) {
            continue;
        }
        dbus_message_iter_next(&entry);
        DBusMessageIter value;
        dbus_message_iter_recurse(&entry, &value);
        if (dbus_message_iter_get_arg_type(&value) != DBUS_TYPE_UINT32) {
            return false;
        }
        dbus_uint32_t mode = 0;
        dbus_message_iter_get_basic(&value, &mode);
        return mode == LogicalLayout;
    }
    return false;
}

// Some logical monitor, (x, y, scale, transform, primary, monitors,
// properties), has a scale other than 1.
bool SomeMonitorScaled(DBusMessageIter logicalMonitors) {
    DBusMessageIter monitor;
    for (dbus_message_iter_recurse(&logicalMonitors, &monitor);
         dbus_message_iter_get_arg_type(&monitor) == DBUS_TYPE_STRUCT;
         dbus_message_iter_next(&monitor)) {
        DBusMessageIter field;
        dbus_message_iter_recurse(&monitor, &field);
        dbus_message_iter_next(&field);
        dbus_message_iter_next(&field);
        double scale = 1;
        dbus_message_iter_get_basic(&field, &scale);
        if (scale != 1) {
            return true;
        }
    }
    return false;
}

} // namespace

bool StretchesX11Clients(DBusMessage* const currentState) {
    if (currentState == nullptr ||
        dbus_message_get_type(currentState) != DBUS_MESSAGE_TYPE_METHOD_RETURN ||
        !dbus_message_has_signature(currentState, CurrentStateSignature)) {
        return false;
    }
    // serial, monitors, logical monitors, properties
    DBusMessageIter field;
    dbus_message_iter_init(currentState, &field);
    dbus_message_iter_next(&field);
    dbus_message_iter_next(&field);
    const DBusMessageIter logicalMonitors = field;
    dbus_message_iter_next(&field);
    return LaidOutLogically(field) && SomeMonitorScaled(logicalMonitors);
}

// libdbus rather than GLib's or Qt's D-Bus: it is loaded with Qt's anyway,
// where GIO would cost start-up some 5 ms to load and connect, and Qt's needs
// the application this answer must come before.
bool GnomeStretchesX11Clients() {
    DBusError error;
    dbus_error_init(&error);
    // private: a shared connection would be Qt's to find, and this one is
    // closed once answered
    DBusConnection* const bus = dbus_bus_get_private(DBUS_BUS_SESSION, &error);
    if (bus == nullptr) {
        dbus_error_free(&error);
        return false;
    }
    dbus_connection_set_exit_on_disconnect(bus, FALSE);
    DBusMessage* const call = dbus_message_new_method_call(
        "org.gnome.Mutter.DisplayConfig", "/org/gnome/Mutter/DisplayConfig",
        "org.gnome.Mutter.DisplayConfig", "GetCurrentState");
    bool stretched = false;
    if (call != nullptr) {
        dbus_message_set_auto_start(call, FALSE);
        DBusMessage* const state =
            dbus_connection_send_with_reply_and_block(bus, call, TimeoutMilliseconds, &error);
        dbus_message_unref(call);
        stretched = StretchesX11Clients(state);
        if (state != nullptr) {
            dbus_message_unref(state);
        }
    }
    dbus_error_free(&error);
    dbus_connection_close(bus);
    dbus_connection_unref(bus);
    return stretched;
}
