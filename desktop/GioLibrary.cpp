#include "GioLibrary.h"

#include <dlfcn.h>

namespace {

template <typename Function>
bool Resolve(void* const library, const char* const name, Function& function) {
    function = reinterpret_cast<Function>(dlsym(library, name));
    return function != nullptr;
}

const GioFunctions* Load() {
    // kept for the rest of the run: GSettings' objects outlive any one caller
    void* const library = dlopen("libgio-2.0.so.0", RTLD_NOW | RTLD_LOCAL);
    if (library == nullptr) {
        return nullptr;
    }
    static GioFunctions functions{};
    // GObject's functions are found through GIO, which links it
    const bool complete =
        Resolve(library, "g_settings_schema_source_get_default",
                functions.settingsSchemaSourceGetDefault) &&
        Resolve(library, "g_settings_schema_source_lookup", functions.settingsSchemaSourceLookup) &&
        Resolve(library, "g_settings_schema_has_key", functions.settingsSchemaHasKey) &&
        Resolve(library, "g_settings_schema_unref", functions.settingsSchemaUnref) &&
        Resolve(library, "g_settings_new_full", functions.settingsNewFull) &&
        Resolve(library, "g_settings_get_string", functions.settingsGetString) &&
        Resolve(library, "g_signal_connect_data", functions.signalConnectData) &&
        Resolve(library, "g_signal_handler_disconnect", functions.signalHandlerDisconnect) &&
        Resolve(library, "g_object_unref", functions.objectUnref);
    return complete ? &functions : nullptr;
}

} // namespace

const GioFunctions* Gio() {
    static const GioFunctions* const functions = Load();
    return functions;
}
