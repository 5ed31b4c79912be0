/*
 * Drives ColorSchemeFollower against a fake settings portal on the session bus and checks the
 * application palette it leaves, then measures the contrast of the text drawn in the main window
 * and a message box. Where a scheme is to be applied, the portal is set up before the follower,
 * and a spy on schemeApplied waits in the event loop until the answer has come; only then is the
 * palette compared. Palette and environment belong to the whole process, so they are put back
 * after each row.
 */
#include "ColorScheme.h"
#include "TFormMain.h"

#include <QApplication>
#include <QDBusConnection>
#include <QDBusContext>
#include <QDBusMessage>
#include <QDBusVariant>
#include <QHash>
#include <QImage>
#include <QLabel>
#include <QLineEdit>
#include <QMessageBox>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QSignalSpy>
#include <QTest>

#include <algorithm>
#include <cmath>
#include <memory>
#include <optional>

namespace {

const QString portalService = QStringLiteral("org.freedesktop.portal.Desktop");
const QString portalPath = QStringLiteral("/org/freedesktop/portal/desktop");

// The settings portal as xdg-desktop-portal serves it, on a connection of its
// own: Read's value wrapped in a variant of its own, SettingChanged on a flip.
class FakePortal final : public QObject, protected QDBusContext {
    Q_OBJECT
    Q_CLASSINFO("D-Bus Interface", "org.freedesktop.portal.Settings")

public:
    explicit FakePortal(const uint initialScheme)
        : scheme(initialScheme), bus(QDBusConnection::connectToBus(QDBusConnection::SessionBus,
                                                                   QStringLiteral("fake portal"))) {
        // The object goes onto the bus before the name does, so whoever sees the name can already
        // call Read. Only slots are exported, which keeps flip off the bus.
        bus.registerObject(portalPath, this, QDBusConnection::ExportAllSlots);
        bus.registerService(portalService);
    }
    ~FakePortal() override {
        bus.unregisterService(portalService);
        QDBusConnection::disconnectFromBus(bus.name());
    }

    // The new value is stored before the signal goes out, so a Read that follows the signal gives
    // the same answer.
    void flip(const uint to) {
        scheme = to;
        QDBusMessage changed = QDBusMessage::createSignal(
            portalPath, QStringLiteral("org.freedesktop.portal.Settings"),
            QStringLiteral("SettingChanged"));
        changed << QStringLiteral("org.freedesktop.appearance") << QStringLiteral("color-scheme")
                << QVariant::fromValue(QDBusVariant(scheme));
        bus.send(changed);
    }

public slots:
    QDBusVariant Read(const QString& group, const QString& key) {
        if (group != QLatin1String("org.freedesktop.appearance") ||
            key != QLatin1String("color-scheme")) {
            // The error reply answers the call, so QtDBus does not send the empty value returned
            // below.
            sendErrorReply(QStringLiteral("org.freedesktop.portal.Error.NotFound"),
                           QStringLiteral("Requested setting not found"));
            return {};
        }
        // The reply is a variant in a variant around the number, while flip sends a single
        // variant, so a reader has one more layer to unwrap here.
        return QDBusVariant(QVariant::fromValue(QDBusVariant(scheme)));
    }

private:
    uint scheme;
    QDBusConnection bus;
};

// WCAG 2.1's relative luminance and contrast ratio
double luminance(const QColor& colour) {
    // Undoes the sRGB curve, since the weights below apply to linear light. They add up to 1, so
    // white has luminance 1 and black 0.
    const auto channel = [](const double value) {
        return value <= 0.04045 ? value / 12.92 : std::pow((value + 0.055) / 1.055, 2.4);
    };
    return 0.2126 * channel(colour.redF()) + 0.7152 * channel(colour.greenF()) +
           0.0722 * channel(colour.blueF());
}

double contrast(const QColor& one, const QColor& other) {
    const double first = luminance(one);
    const double second = luminance(other);
    // The lighter colour goes on top, so the order of the arguments does not matter. Black on
    // white gives 1.05 / 0.05 = 21, equal colours give 1.
    return (std::max(first, second) + 0.05) / (std::min(first, second) + 0.05);
}

// The contrast of a control's text as drawn: its ground the commonest colour
// inside its frame, its ink the colour farthest from it.
double drawnContrast(QWidget& widget) {
    const QImage picture = widget.grab().toImage().convertToFormat(QImage::Format_RGB32);
    // Four pixels come off each side to leave the frame out of the count. The picture must be more
    // than 8 pixels wide and high, or there is no colour to pick a ground from.
    const QRect inside = picture.rect().adjusted(4, 4, -4, -4);
    QHash<QRgb, int> counts;
    for (int y = inside.top(); y <= inside.bottom(); ++y)
        for (int x = inside.left(); x <= inside.right(); ++x)
            ++counts[picture.pixel(x, y)];
    const QColor ground(
        std::max_element(counts.keyValueBegin(), counts.keyValueEnd(), [](auto a, auto b) {
            return a.second < b.second;
        })->first);
    // Starts at the ratio of a colour to itself, so a control drawn without any text yields 1 and
    // fails the 4.5 asked for below.
    double best = 1;
    for (auto each = counts.keyBegin(); each != counts.keyEnd(); ++each)
        best = std::max(best, contrast(QColor(*each), ground));
    return best;
}

} // namespace

class TestColorScheme final : public QObject {
    Q_OBJECT

    QPalette light;

private slots:
    void initTestCase() {
        // The fake claims the portal's well-known name, which has one owner at a time, and the "no
        // portal" row needs it to have none.
        QVERIFY2(QDBusConnection::sessionBus().isConnected(), "run on a session bus of its own");
        // Taken before any follower exists, as the palette that a light answer must bring back.
        light = QApplication::palette();
    }

    // Runs after each data row. Without it a dark palette or a desktop name set by one row would
    // decide how the next follower behaves.
    void cleanup() {
        QApplication::setPalette(QPalette());
        qunsetenv("XDG_CURRENT_DESKTOP");
    }

    void FollowsThePortalsAnswer_data() {
        QTest::addColumn<std::optional<uint>>("scheme");
        QTest::addColumn<bool>("dark");
        QTest::newRow("prefers dark") << std::optional<uint>(1) << true;
        QTest::newRow("no preference") << std::optional<uint>(0) << false;
        QTest::newRow("prefers light") << std::optional<uint>(2) << false;
        QTest::newRow("no portal") << std::optional<uint>() << false;
    }

    void FollowsThePortalsAnswer() {
        QFETCH(const std::optional<uint>, scheme);
        QFETCH(const bool, dark);
        // Stays null in the "no portal" row, where the follower must still report a scheme, the
        // light one. Being declared first, the portal outlives the follower.
        const std::unique_ptr<FakePortal> portal(scheme ? new FakePortal(*scheme) : nullptr);
        const ColorSchemeFollower follower;
        QSignalSpy applied(&follower, &ColorSchemeFollower::schemeApplied);
        QVERIFY(applied.wait());
        QCOMPARE(applied.takeFirst().at(0).toBool(), dark);
        QCOMPARE(QApplication::palette(), dark ? DarkPalette() : light);
    }

    void FollowsAFlipWhileRunning() {
        FakePortal portal(0);
        const ColorSchemeFollower follower;
        QSignalSpy applied(&follower, &ColorSchemeFollower::schemeApplied);
        QVERIFY(applied.wait());
        // Goes dark twice and leaves it once by 0 and once by 2, so both values must restore the
        // light palette. Each flip must bring a schemeApplied of its own.
        for (const uint scheme : {1u, 0u, 1u, 2u}) {
            portal.flip(scheme);
            QVERIFY(applied.wait());
            QCOMPARE(applied.takeLast().at(0).toBool(), scheme == 1);
            QCOMPARE(QApplication::palette(), scheme == 1 ? DarkPalette() : light);
        }
    }

    void LeavesKdeAndADarkPaletteAlone_data() {
        QTest::addColumn<QByteArray>("desktop");
        QTest::addColumn<bool>("darkAlready");
        QTest::newRow("KDE") << QByteArray("KDE") << false;
        QTest::newRow("a dark theme") << QByteArray("GNOME") << true;
    }

    void LeavesKdeAndADarkPaletteAlone() {
        QFETCH(const QByteArray, desktop);
        QFETCH(const bool, darkAlready);
        qputenv("XDG_CURRENT_DESKTOP", desktop);
        // The arguments are the button and the window colour; this window colour has a lightness
        // of 48 out of 255, a dark ground.
        QPalette theirs(Qt::white, QColor(0x20, 0x20, 0x40));
        if (darkAlready)
            QApplication::setPalette(theirs);
        const QPalette before = QApplication::palette();
        FakePortal portal(1);
        const ColorSchemeFollower follower;
        QVERIFY(!follower.followsDesktop());
        portal.flip(2);
        QCOMPARE(QApplication::palette(), before);
    }

    // Every text of the window and the box, as drawn, at least 4.5:1.
    void EachTextCanBeRead_data() {
        QTest::addColumn<bool>("dark");
        QTest::newRow("dark") << true;
        QTest::newRow("light") << false;
    }

    void EachTextCanBeRead() {
        QFETCH(const bool, dark);
        FakePortal portal(dark ? 1 : 2);
        const ColorSchemeFollower follower;
        QSignalSpy applied(&follower, &ColorSchemeFollower::schemeApplied);
        QVERIFY(applied.wait());
        TFormMain window;
        window.Editread()->setText(QStringLiteral("(a(b)"));
        // The pair the text above would give, its brackets at 3 and 5, written straight into the
        // memo as no check is run here.
        window.MemoOut()->setPlainText(QStringLiteral("3 - 5"));
        // Declared after its parent window, so it is destroyed first and the window does not
        // delete an object on the stack.
        QMessageBox box(QMessageBox::NoIcon, QStringLiteral("bracketpairs"),
                        QStringLiteral("Стек пуст!"), QMessageBox::Ok, &window);
        window.show();
        box.show();
        QVERIFY(QTest::qWaitForWindowExposed(&box));
        // A QPlainTextEdit draws its text on its viewport, so that is what is measured. The box's
        // label is found by the object name Qt gives it; should that change, the null check in the
        // loop reports it.
        const QList<std::pair<const char*, QWidget*>> texts = {
            {"label", window.LabelMain()},
            {"edit", window.Editread()},
            {"memo", window.MemoOut()->viewport()},
            {"button", window.ButtonOK()},
            {"box text", box.findChild<QLabel*>(QStringLiteral("qt_msgbox_label"))},
            {"box button", box.button(QMessageBox::Ok)},
        };
        for (const auto& [name, widget] : texts) {
            QVERIFY2(widget != nullptr, name);
            const double ratio = drawnContrast(*widget);
            // Logged before the check, so a failing run shows the ratio too.
            qInfo("%s %s: %.1f:1", dark ? "dark" : "light", name, ratio);
            QVERIFY2(ratio >= 4.5, name);
        }
        // and dark where asked: the window's ground
        QCOMPARE(window.palette().color(QPalette::Window).lightness() < 128, dark);
        // Saved for looking at, in the working directory where SCREENSHOT_DIR is unset; the result
        // of saving does not decide the test.
        window.grab().save(QStringLiteral("%1/colorscheme-%2.png")
                               .arg(qEnvironmentVariable("SCREENSHOT_DIR", QStringLiteral(".")),
                                    dark ? QStringLiteral("dark") : QStringLiteral("light")));
    }
};

QTEST_MAIN(TestColorScheme)
#include "test_colorscheme.moc"
