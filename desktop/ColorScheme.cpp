/*
 * Switches the application between a dark palette and its default one as the desktop's colour
 * preference changes. The constructor decides once whether to follow at all; if so, it subscribes
 * to the portal's change signal and then reads the current value asynchronously. The reply and
 * later signals are both reduced to a bool by prefersDark and end in apply, which remembers what
 * is in force. Where the read fails on GNOME, a GnomeInterfaceSettings object becomes the source
 * instead.
 */
#include "ColorScheme.h"

#include "GnomeInterfaceSettings.h"

#include <QApplication>
#include <QColor>
#include <QDBusConnection>
#include <QDBusMessage>
#include <QDBusPendingCallWatcher>
#include <QDBusPendingReply>
#include <QDBusVariant>
#include <QString>
#include <QVariant>

namespace {

const QString portalService = QStringLiteral("org.freedesktop.portal.Desktop");
const QString portalPath = QStringLiteral("/org/freedesktop/portal/desktop");
const QString settingsInterface = QStringLiteral("org.freedesktop.portal.Settings");
const QString appearance = QStringLiteral("org.freedesktop.appearance");
const QString colorScheme = QStringLiteral("color-scheme");
constexpr uint preferDark = 1; // 0: no preference, 2: prefer light

// The variable is a colon-separated list, so "ubuntu:GNOME" matches "GNOME", while a longer name
// that merely contains it does not.
bool currentDesktopIs(const char* name) {
    return qEnvironmentVariable("XDG_CURRENT_DESKTOP")
        .split(QLatin1Char(':'))
        .contains(QLatin1String(name), Qt::CaseInsensitive);
}

// The portal's Read wraps the value in a variant of its own; a value that is
// no number counts as no preference.
bool prefersDark(QVariant value) {
    // A loop, because the signal's value arrives bare and Read's still wrapped; both end at the
    // plain value.
    while (value.canConvert<QDBusVariant>() && value.userType() == qMetaTypeId<QDBusVariant>())
        value = value.value<QDBusVariant>().variant();
    return value.userType() == QMetaType::UInt && value.toUInt() == preferDark;
}

// Lightness runs from 0 to 255: DarkPalette's window, 0x30 in each channel, gives 48 and counts as
// dark.
bool isDark(const QPalette& palette) {
    return palette.color(QPalette::Window).lightness() < 128;
}

} // namespace

// Whether to follow is settled before apply first runs; tested later, isDark could be seeing the
// dark palette set here.
ColorSchemeFollower::ColorSchemeFollower(QObject* parent)
    : QObject(parent), follows(!currentDesktopIs("KDE") && !isDark(QApplication::palette())) {
    if (!follows)
        return;
    QDBusConnection bus = QDBusConnection::sessionBus();
    // the slot's argument type, which QtDBus must know by name to connect it
    qRegisterMetaType<QDBusVariant>();
    // Connected before the read is sent, so that a change made while the reply is under way is not
    // missed. SLOT is matched as text at run time, so it must change together with
    // settingChanged's declaration.
    bus.connect(portalService, portalPath, settingsInterface, QStringLiteral("SettingChanged"),
                this, SLOT(settingChanged(QString, QString, QDBusVariant)));
    QDBusMessage read = QDBusMessage::createMethodCall(portalService, portalPath, settingsInterface,
                                                       QStringLiteral("Read"));
    read << appearance << colorScheme;
    // GNOME starts its portal on the first program's asking; elsewhere a
    // desktop without a running one has no scheme to follow
    read.setAutoStartService(currentDesktopIs("GNOME"));
    // As a child of the follower, the watcher goes with it, and a late reply then calls nothing.
    auto* const watcher = new QDBusPendingCallWatcher(bus.asyncCall(read), this);
    connect(watcher, &QDBusPendingCallWatcher::finished, this,
            [this](QDBusPendingCallWatcher* answered) {
                const QDBusPendingReply<QDBusVariant> reply = *answered;
                // Deferred, since the watcher is still emitting finished.
                answered->deleteLater();
                // GNOME without its portal: GNOME's own setting
                if (reply.isError() && currentDesktopIs("GNOME")) {
                    followGnomeSettings();
                    return;
                }
                // no portal, or one that knows no colour scheme: the default
                apply(!reply.isError() && prefersDark(reply.argumentAt(0)));
            });
}

bool ColorSchemeFollower::followsDesktop() const {
    return follows;
}

void ColorSchemeFollower::settingChanged(const QString& group, const QString& key,
                                         const QDBusVariant& value) {
    // The portal sends this signal for its other settings too.
    if (group == appearance && key == colorScheme)
        apply(prefersDark(value.variant()));
}

void ColorSchemeFollower::followGnomeSettings() {
    auto* const gnome = new GnomeInterfaceSettings(this);
    // Without a scheme to read, false is still applied, so that listeners hear schemeApplied on
    // this path as well.
    if (!gnome->hasColorScheme()) {
        delete gnome;
        apply(false);
        return;
    }
    connect(gnome, &GnomeInterfaceSettings::colorSchemeChanged, this, &ColorSchemeFollower::apply);
    apply(gnome->prefersDark());
}

// A first answer of false sets no palette, as darkApplied starts false, yet the signal goes out;
// repeated values emit again too, so listeners must accept repeats.
void ColorSchemeFollower::apply(const bool dark) {
    if (dark != darkApplied) {
        // an empty palette is the style's and the platform theme's own
        QApplication::setPalette(dark ? DarkPalette() : QPalette());
        darkApplied = dark;
    }
    emit schemeApplied(dark);
}

QPalette DarkPalette() {
    const QColor window(0x30, 0x30, 0x30);
    const QColor text(0xee, 0xee, 0xee);
    const QColor disabledText(0x8c, 0x8c, 0x8c);
    QPalette palette(text, window);
    palette.setColor(QPalette::Base, QColor(0x24, 0x24, 0x24));
    palette.setColor(QPalette::AlternateBase, QColor(0x38, 0x38, 0x38));
    palette.setColor(QPalette::Text, text);
    palette.setColor(QPalette::Button, QColor(0x3c, 0x3c, 0x3c));
    palette.setColor(QPalette::ButtonText, text);
    palette.setColor(QPalette::BrightText, Qt::white);
    palette.setColor(QPalette::Light, QColor(0x50, 0x50, 0x50));
    palette.setColor(QPalette::Midlight, QColor(0x44, 0x44, 0x44));
    palette.setColor(QPalette::Mid, QColor(0x28, 0x28, 0x28));
    palette.setColor(QPalette::Dark, QColor(0x1e, 0x1e, 0x1e));
    palette.setColor(QPalette::Shadow, QColor(0x10, 0x10, 0x10));
    // GNOME's darker blue, on which white is 6.8:1
    palette.setColor(QPalette::Highlight, QColor(0x1a, 0x5f, 0xb4));
    palette.setColor(QPalette::HighlightedText, Qt::white);
    palette.setColor(QPalette::Link, QColor(0x78, 0xae, 0xed));
    palette.setColor(QPalette::LinkVisited, QColor(0xc0, 0x61, 0xcb));
    palette.setColor(QPalette::ToolTipBase, QColor(0x24, 0x24, 0x24));
    palette.setColor(QPalette::ToolTipText, text);
    palette.setColor(QPalette::PlaceholderText, QColor(0xa0, 0xa0, 0xa0));
    // Comes after the colours above, because setColor without a group writes all groups, Disabled
    // included.
    for (const QPalette::ColorRole role :
         {QPalette::WindowText, QPalette::Text, QPalette::ButtonText})
        palette.setColor(QPalette::Disabled, role, disabledText);
    palette.setColor(QPalette::Disabled, QPalette::Base, window);
    return palette;
}
