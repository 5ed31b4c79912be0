"""A user's desktop font for the program, as a user sets it: through Qt's
GTK platform theme, which takes it from GTK's settings, or in a KDE
session through Qt's KDE theme, which takes it from KDE's."""

import os

# the face a user's font is set in, wherever these settings give one
USER_FONT_FAMILY = "DejaVu Sans"


def font_points(pixels):
    """A font's size in points from its pixels at 96 DPI, 72 points to the inch."""
    return f"{pixels * 72 / 96:g}"


def user_font(pixels, folder):
    """The environment that gives the program the user's font of that many
    pixels at 96 DPI, with its settings in that folder; none for Qt's own.
    GTK reads GNOME's setting on Wayland and its own settings file on X11."""
    if pixels is None:
        return {}
    points = font_points(pixels)
    for path, text in [
            (("gtk-3.0", "settings.ini"), f"[Settings]\ngtk-font-name={USER_FONT_FAMILY} {points}\n"),
            (("glib-2.0", "settings", "keyfile"),
             f"[org/gnome/desktop/interface]\nfont-name='{USER_FONT_FAMILY} {points}'\n")]:
        os.makedirs(os.path.join(folder, *path[:-1]), exist_ok=True)
        with open(os.path.join(folder, *path), "w") as file:
            file.write(text)
    # GTK, loaded for its settings, keeps off the accessibility bus
    return {"QT_QPA_PLATFORMTHEME": "gtk3", "XDG_CONFIG_HOME": folder,
            "GSETTINGS_BACKEND": "keyfile", "NO_AT_BRIDGE": "1"}


def kde_user_font(pixels, config_home):
    """The environment of a KDE session whose user's font, in kdeglobals
    under config_home, is that many pixels at 96 DPI. Without Plasma's own
    platform theme, Qt's KDE theme reads it there, in the programs and in
    KWin, which draws its titles in it too."""
    points = font_points(pixels)
    os.makedirs(config_home, exist_ok=True)
    with open(os.path.join(config_home, "kdeglobals"), "w") as file:
        # as KDE's font settings write a QFont
        file.write(f"[General]\nfont={USER_FONT_FAMILY},{points},-1,5,50,0,0,0,0,0\n")
    # what a Plasma session sets, and Qt chooses its KDE theme by
    return {"XDG_CONFIG_HOME": config_home, "XDG_CURRENT_DESKTOP": "KDE",
            "KDE_SESSION_VERSION": "5", "KDE_FULL_SESSION": "true"}
