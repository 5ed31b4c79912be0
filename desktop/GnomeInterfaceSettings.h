#pragma once

#include <QObject>

struct _GSettings;

// GNOME's own colour scheme, org.gnome.desktop.interface color-scheme, the
// setting GNOME's Settings switch writes, read through GSettings where its
// schema is installed: for a GNOME session without the settings portal that
// relays it. Its changes come through GLib's main loop, which is Qt's own
// unless QT_NO_GLIB is set; then the scheme at start-up alone is known.
class GnomeInterfaceSettings final : public QObject {
    Q_OBJECT

public:
    explicit GnomeInterfaceSettings(QObject* parent = nullptr);
    ~GnomeInterfaceSettings() override;

    // false where the schema, or its color-scheme key, is not installed
    bool hasColorScheme() const;
    // 'prefer-dark'; 'default' and 'prefer-light' are light
    bool prefersDark() const;

signals:
    void colorSchemeChanged(bool prefersDark);

private:
    _GSettings* const settings;
    unsigned long changedHandler = 0;
};
