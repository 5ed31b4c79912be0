#include "ColorScheme.h"
#include "GnomeInterfaceSettings.h"

#include <QAbstractEventDispatcher>
#include <QApplication>
#include <QDBusConnection>
#include <QSignalSpy>
#include <QTest>

// GLib names a member of its D-Bus introspection "signals", Qt's keyword
#pragma push_macro("signals")
#undef signals
#include <gio/gio.h>
#pragma pop_macro("signals")

namespace {

constexpr const char* schemaId = "org.gnome.desktop.interface";

// what GLib finds: no schema, one without the key (GNOME before 42), or both
QByteArray InstalledSchema() {
    GSettingsSchemaSource* const source = g_settings_schema_source_get_default();
    GSettingsSchema* const schema =
        source == nullptr ? nullptr : g_settings_schema_source_lookup(source, schemaId, TRUE);
    if (schema == nullptr)
        return "absent";
    const bool hasKey = g_settings_schema_has_key(schema, "color-scheme");
    g_settings_schema_unref(schema);
    return hasKey ? "installed" : "older";
}

} // namespace

// GNOME without its settings portal, on a session bus that starts none, the
// settings in GSettings' memory backend: run with GNOME's schema installed
// (GNOME_SCHEMA=installed), with an older one that has no colour scheme
// (older) and where there is none (absent).
class TestGnomeInterfaceSettings final : public QObject {
    Q_OBJECT

    bool installed = false;
    GSettings* settings = nullptr;

    void setScheme(const char* scheme) {
        QVERIFY(g_settings_set_string(settings, "color-scheme", scheme));
    }

private slots:
    void initTestCase() {
        QVERIFY2(QDBusConnection::sessionBus().isConnected(), "run on a session bus of its own");
        QCOMPARE(qgetenv("GSETTINGS_BACKEND"), QByteArray("memory"));
        // the absence real: no other schema in any of the places GLib looks
        QCOMPARE(InstalledSchema(), qgetenv("GNOME_SCHEMA"));
        installed = qgetenv("GNOME_SCHEMA") == "installed";
        if (installed)
            settings = g_settings_new(schemaId);
        qputenv("XDG_CURRENT_DESKTOP", "GNOME");
        // GLib's by default, which brings GSettings' changes from other programs
        qInfo("event dispatcher: %s",
              QAbstractEventDispatcher::instance()->metaObject()->className());
    }

    void cleanupTestCase() {
        if (settings != nullptr)
            g_object_unref(settings);
    }

    void cleanup() { QApplication::setPalette(QPalette()); }

    void FollowsGnomesSetting_data() {
        QTest::addColumn<QByteArray>("scheme");
        QTest::addColumn<bool>("dark");
        QTest::newRow("prefer-dark") << QByteArray("prefer-dark") << true;
        QTest::newRow("default") << QByteArray("default") << false;
        QTest::newRow("prefer-light") << QByteArray("prefer-light") << false;
    }

    void FollowsGnomesSetting() {
        if (!installed)
            QSKIP("GNOME's schema is not installed in this run");
        QFETCH(const QByteArray, scheme);
        QFETCH(const bool, dark);
        setScheme(scheme.constData());
        const ColorSchemeFollower follower;
        QSignalSpy applied(&follower, &ColorSchemeFollower::schemeApplied);
        QVERIFY(applied.wait());
        QCOMPARE(applied.takeFirst().at(0).toBool(), dark);
        QCOMPARE(QApplication::palette(), dark ? DarkPalette() : QPalette());
    }

    // flipped in this process, its change signal through Qt's event loop
    void FollowsAFlipWhileRunning() {
        if (!installed)
            QSKIP("GNOME's schema is not installed in this run");
        setScheme("default");
        const ColorSchemeFollower follower;
        QSignalSpy applied(&follower, &ColorSchemeFollower::schemeApplied);
        QVERIFY(applied.wait());
        for (const char* const scheme : {"prefer-dark", "default", "prefer-dark", "prefer-light"}) {
            const bool dark = qstrcmp(scheme, "prefer-dark") == 0;
            setScheme(scheme);
            QTRY_COMPARE(QApplication::palette(), dark ? DarkPalette() : QPalette());
        }
    }

    void LightWithoutGnomesColorScheme() {
        if (installed)
            QSKIP("GNOME's schema is installed in this run");
        const GnomeInterfaceSettings gnome;
        QVERIFY(!gnome.hasColorScheme());
        QVERIFY(!gnome.prefersDark());
        const ColorSchemeFollower follower;
        QSignalSpy applied(&follower, &ColorSchemeFollower::schemeApplied);
        QVERIFY(applied.wait());
        QCOMPARE(applied.takeFirst().at(0).toBool(), false);
        QCOMPARE(QApplication::palette(), QPalette());
    }
};

QTEST_MAIN(TestGnomeInterfaceSettings)
#include "test_gnomeinterfacesettings.moc"
