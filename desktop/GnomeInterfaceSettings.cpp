#include "GnomeInterfaceSettings.h"

#include "GioLibrary.h"

#include <cstring>

namespace {

constexpr const char* schemaId = "org.gnome.desktop.interface";
constexpr const char* colorSchemeKey = "color-scheme";

// g_settings_new aborts the program on a schema or key it does not know:
// looked up first, as an older GNOME or another desktop may lack either
GSettings* NewSettingsIfInstalled(const GioFunctions* const gio) {
    if (gio == nullptr)
        return nullptr;
    GSettingsSchemaSource* const source = gio->settingsSchemaSourceGetDefault();
    if (source == nullptr)
        return nullptr;
    GSettingsSchema* const schema = gio->settingsSchemaSourceLookup(source, schemaId, TRUE);
    if (schema == nullptr)
        return nullptr;
    GSettings* const settings = gio->settingsSchemaHasKey(schema, colorSchemeKey)
                                    ? gio->settingsNewFull(schema, nullptr, nullptr)
                                    : nullptr;
    gio->settingsSchemaUnref(schema);
    return settings;
}

// only ever called with settings, made once GIO was loaded
bool ReadPrefersDark(GSettings* const settings) {
    gchar* const scheme = Gio()->settingsGetString(settings, colorSchemeKey);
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
    : QObject(parent), settings(NewSettingsIfInstalled(Gio())) {
    if (settings != nullptr)
        changedHandler =
            Gio()->signalConnectData(settings, "changed::color-scheme",
                                     G_CALLBACK(ColorSchemeKeyChanged), this, nullptr, {});
}

GnomeInterfaceSettings::~GnomeInterfaceSettings() {
    if (settings == nullptr)
        return;
    Gio()->signalHandlerDisconnect(settings, changedHandler);
    Gio()->objectUnref(settings);
}

bool GnomeInterfaceSettings::hasColorScheme() const {
    return settings != nullptr;
}

bool GnomeInterfaceSettings::prefersDark() const {
    return settings != nullptr && ReadPrefersDark(settings);
}
