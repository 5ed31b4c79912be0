#pragma once

class QWindow;
struct gtk_surface1;

// GNOME's compositor attaches a dialog over its window, and offers it no
// Minimise, only when the dialog says it is modal through GNOME's own
// gtk_shell1, which Qt does not speak. While this lives, the compositor takes
// the dialog for modal, where it offers gtk_shell1; elsewhere it does
// nothing. Made once the dialog is shown, before its first frame is drawn,
// which is when the compositor places it.
class GtkShellModal final {
public:
    explicit GtkShellModal(QWindow& dialog);
    ~GtkShellModal();
    GtkShellModal(const GtkShellModal&) = delete;
    GtkShellModal& operator=(const GtkShellModal&) = delete;

    // Whether the compositor offers gtk_shell1, so that it would be told.
    static bool Offered();

private:
    gtk_surface1* gtkSurface = nullptr;
};
