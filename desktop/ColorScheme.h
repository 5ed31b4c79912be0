#pragma once

#include <QObject>
#include <QPalette>

class QDBusVariant;

// The program dark where the desktop prefers dark and light where it does
// not, switching while it runs as the user flips the setting, as GNOME's own
// programs do. Qt 6.4 follows GNOME only by the name of its GTK theme, not by
// the colour scheme its Settings switch sets, which programs read from the
// settings portal (org.freedesktop.appearance color-scheme), or on GNOME
// without a portal from GNOME's own setting. KDE's own theme already gives
// its programs the user's colours: there, and wherever the palette is dark
// already, the palette is left alone.
class ColorSchemeFollower final : public QObject {
    Q_OBJECT

public:
    // Asks the portal without waiting for its answer, which comes with the
    // first events. Create once the application exists.
    explicit ColorSchemeFollower(QObject* parent = nullptr);

    bool followsDesktop() const;

signals:
    // the program's palette is now dark (true) or its own light one (false)
    void schemeApplied(bool dark);

private slots:
    void settingChanged(const QString& group, const QString& key, const QDBusVariant& value);

private:
    void followGnomeSettings();
    void apply(bool dark);

    const bool follows;
    bool darkApplied = false;
};

// Dark colours for the style's controls, each text at least 7:1 on its ground.
QPalette DarkPalette();
