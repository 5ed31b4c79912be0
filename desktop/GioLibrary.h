#pragma once

// GLib names a member of its D-Bus introspection "signals", Qt's keyword
#pragma push_macro("signals")
#undef signals
#include <gio/gio.h>
#pragma pop_macro("signals")

// The few functions of GIO (and of GObject, which it links) that GNOME's
// settings are read through, loaded the first time one is wanted: linked, GIO
// and the libraries it pulls in would cost every start-up, on every desktop,
// 2 to 3 ms. GLib itself is Qt's and is there anyway.
struct GioFunctions {
    decltype(&g_settings_schema_source_get_default) settingsSchemaSourceGetDefault;
    decltype(&g_settings_schema_source_lookup) settingsSchemaSourceLookup;
    decltype(&g_settings_schema_has_key) settingsSchemaHasKey;
    decltype(&g_settings_schema_unref) settingsSchemaUnref;
    decltype(&g_settings_new_full) settingsNewFull;
    decltype(&g_settings_get_string) settingsGetString;
    decltype(&g_signal_connect_data) signalConnectData;
    decltype(&g_signal_handler_disconnect) signalHandlerDisconnect;
    decltype(&g_object_unref) objectUnref;
};

// Null where GIO cannot be loaded, or lacks one of them.
const GioFunctions* Gio();
