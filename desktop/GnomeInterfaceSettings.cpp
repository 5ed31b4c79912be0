#include "GnomeInterfaceSettings.h"

// GLib names a member of its D-Bus introspection "signals", Qt's keyword
#pragma push_macro("signals")
#undef signals
#include <gio/gio.h>
#pragma pop_macro("signals")

#include <cstring>

namespace {

constexpr const char* schemaId = "org.gnome.desktop.interface";
constexpr const char* colorSchemeKey = "color-scheme";

// g_settings_new aborts the program on a schema or key it does not know:
// looked up first, as an older GNOME or another desktop may lack either
GSettings* NewSettingsIfInstalled() {
    GSettingsSchemaSource* const source = g_settings_schema_source_get_default();
    if (source == nullptr)
        return nullptr;
    GSettingsSchema* const schema = g_settings_schema_source_lookup(source, schemaId, TRUE);
    if (schema == nullptr)
        return nullptr;
    GSettings* const settings = g_settings_schema_has_key(schema, colorSchemeKey)
                                    ? g_settings_new_full(schema, nullptr, nullptr)
                                    : nullptr;
    g_settings_schema_unref(schema);
    return settings;
}

bool ReadPrefersDark(GSettings* const settings) {
    gchar* const scheme = g_settings_get_string(settings, colorSchemeKey);
    const bool dark = std::strcmp(scheme, "prefer-dark") == 0;
    g_free(scheme);
    return dark;
}

void ColorSchemeKeyChanged(GSettings* const settings, const gchar*, const gpointer receiver) {
    emit static_cast<GnomeInterfaceSettings*>(receiver)->colorSchemeChanged(
        ReadPrefersDark(settings));
}

} // namespace

GnomeInterfaceSettings::GnomeInterfaceSettings(QObject* parent)
    : QObject(parent), settings(NewSettingsIfInstalled()) {
    if (settings != nullptr)
        changedHandler = g_signal_connect(settings, "changed::color-scheme",
                                          G_CALLBACK(ColorSchemeKeyChanged), this);
}

GnomeInterfaceSettings::~GnomeInterfaceSettings() {
    if (settings == nullptr)
        return;
    g_signal_handler_disconnect(settings, changedHandler);
    g_object_unref(settings);
}

bool GnomeInterfaceSettings::hasColorScheme() const {
    return settings != nullptr;
}

bool GnomeInterfaceSettings::prefersDark() const {
    return settings != nullptr && ReadPrefersDark(settings);
}
