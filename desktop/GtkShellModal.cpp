#include "GtkShellModal.h"

#include "gtk-shell-modal-client-protocol.h"

#include <QGuiApplication>
#include <QWindow>
#include <qpa/qplatformnativeinterface.h>

#include <algorithm>
#include <cstdint>
#include <string_view>
#include <wayland-client.h>

namespace {

// the version whose requests and events the protocol's subset lists
constexpr std::uint32_t kGtkShellVersion = 4;

void AnnounceGlobal(void* const data, wl_registry* const registry, const std::uint32_t name,
                    const char* const interface, const std::uint32_t version) {
    if (std::string_view(interface) == gtk_shell1_interface.name) {
        *static_cast<gtk_shell1**>(data) = static_cast<gtk_shell1*>(wl_registry_bind(
            registry, name, &gtk_shell1_interface, std::min(version, kGtkShellVersion)));
    }
}

void RemoveGlobal(void*, wl_registry*, std::uint32_t) {}

const wl_registry_listener kRegistryListener{AnnounceGlobal, RemoveGlobal};

// The compositor's gtk_shell1, or null. The registry is read on a queue of
// its own, so that Qt's dispatching sees none of it; the shell's events go
// to Qt's queue after, where, with no listener, they are dropped.
gtk_shell1* BindGtkShell(wl_display* const display) {
    wl_event_queue* const queue = wl_display_create_queue(display);
    auto* const displayOnQueue = static_cast<wl_display*>(wl_proxy_create_wrapper(display));
    wl_proxy_set_queue(reinterpret_cast<wl_proxy*>(displayOnQueue), queue);
    wl_registry* const registry = wl_display_get_registry(displayOnQueue);
    gtk_shell1* shell = nullptr;
    wl_registry_add_listener(registry, &kRegistryListener, &shell);
    wl_display_roundtrip_queue(display, queue);
    wl_registry_destroy(registry);
    wl_proxy_wrapper_destroy(displayOnQueue);
    if (shell != nullptr) {
        wl_proxy_set_queue(reinterpret_cast<wl_proxy*>(shell), nullptr);
    }
    wl_event_queue_destroy(queue);
    return shell;
}

} // namespace

GtkShellModal::GtkShellModal(QWindow& dialog) {
    if (!QGuiApplication::platformName().startsWith(QLatin1String("wayland"))) {
        return;
    }
    QPlatformNativeInterface* const native = QGuiApplication::platformNativeInterface();
    auto* const display =
        static_cast<wl_display*>(native->nativeResourceForIntegration("wl_display"));
    auto* const surface =
        static_cast<wl_surface*>(native->nativeResourceForWindow("surface", &dialog));
    if (display == nullptr || surface == nullptr) {
        return;
    }
    static gtk_shell1* const shell = BindGtkShell(display);
    if (shell == nullptr) {
        return;
    }
    gtkSurface = gtk_shell1_get_gtk_surface(shell, surface);
    gtk_surface1_set_modal(gtkSurface);
    wl_display_flush(display);
}

GtkShellModal::~GtkShellModal() {
    if (gtkSurface == nullptr) {
        return;
    }
    if (wl_proxy_get_version(reinterpret_cast<wl_proxy*>(gtkSurface)) >=
        GTK_SURFACE1_RELEASE_SINCE_VERSION) {
        gtk_surface1_release(gtkSurface);
    } else {
        gtk_surface1_destroy(gtkSurface);
    }
}
