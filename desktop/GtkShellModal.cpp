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

wl_display* QtDisplay() {
    if (!QGuiApplication::platformName().startsWith(QLatin1String("wayland"))) {
        return nullptr;
    }
    return static_cast<wl_display*>(
        QGuiApplication::platformNativeInterface()->nativeResourceForIntegration("wl_display"));
}

// bound once, on the first ask
gtk_shell1* GtkShell() {
    static gtk_shell1* const shell = [] {
        wl_display* const display = QtDisplay();
        return display != nullptr ? BindGtkShell(display) : nullptr;
    }();
    return shell;
}

} // namespace

bool GtkShellModal::Offered() {
    return GtkShell() != nullptr;
}

GtkShellModal::GtkShellModal(QWindow& dialog) {
    gtk_shell1* const shell = GtkShell();
    if (shell == nullptr) {
        return;
    }
    auto* const surface = static_cast<wl_surface*>(
        QGuiApplication::platformNativeInterface()->nativeResourceForWindow("surface", &dialog));
    if (surface == nullptr) {
        return;
    }
    gtkSurface = gtk_shell1_get_gtk_surface(shell, surface);
    gtk_surface1_set_modal(gtkSurface);
    wl_display_flush(QtDisplay());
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
