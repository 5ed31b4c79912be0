/*
 * Opens the plain message box under a style that asks for icons on dialog buttons and checks that
 * it has a single button, OK, without an icon. Each data row runs the same test, once with the box
 * as opened and once with the application style replaced while it is open. The callback given to
 * MessageBoxCatcher only records what it sees; the comparisons follow after ShowPlainMessage
 * returns.
 */
#include "MessageBoxCatcher.h"
#include "PlainMessageBox.h"

#include <QAbstractButton>
#include <QApplication>
#include <QProxyStyle>
#include <QStyleFactory>
#include <QTest>
#include <QWidget>

using namespace Qt::StringLiterals;

namespace {

// What desktops' platform themes ask of a dialog's buttons: an icon on each.
class IconsOnDialogButtons final : public QProxyStyle {
public:
    IconsOnDialogButtons() : QProxyStyle(QStyleFactory::create(u"Fusion"_s)) {}

    int styleHint(StyleHint hint, const QStyleOption* option, const QWidget* widget,
                  QStyleHintReturn* returnData) const override {
        return hint == SH_DialogButtonBox_ButtonsHaveIcons
                   ? 1
                   : QProxyStyle::styleHint(hint, option, widget, returnData);
    }
};

} // namespace

class TestPlainMessageBox final : public QObject {
    Q_OBJECT

private slots:
    void okCarriesNoIcon_data();
    void okCarriesNoIcon();
};

void TestPlainMessageBox::okCarriesNoIcon_data() {
    QTest::addColumn<bool>("styleChangedWhileOpen");
    QTest::newRow("as shown") << false;
    QTest::newRow("after a style change") << true;
}

void TestPlainMessageBox::okCarriesNoIcon() {
    QFETCH(const bool, styleChangedWhileOpen);
    // QApplication takes ownership of the style and deletes the one it replaces, so each call
    // needs a new object.
    QApplication::setStyle(new IconsOnDialogButtons);
    QWidget window;
    window.show();
    QVERIFY(QTest::qWaitForWindowExposed(&window));
    QStringList buttons;
    MessageBoxCatcher boxes([&] {
        QMessageBox* const box = MessageBoxCatcher::OpenBox();
        if (styleChangedWhileOpen) {
            QApplication::setStyle(new IconsOnDialogButtons);
        }
        for (const QAbstractButton* const button : box->buttons()) {
            // An icon becomes part of the recorded text, so one list comparison covers the number
            // of buttons, their labels and their icons.
            buttons << button->text() + (button->icon().isNull() ? u""_s : u" with an icon"_s);
        }
    });
    ShowPlainMessage(u"Стек пуст!"_s, window);
    QCOMPARE(boxes.seen.size(), std::size_t{1});
    QCOMPARE(buttons, QStringList{u"OK"_s});
}

QTEST_MAIN(TestPlainMessageBox)
#include "test_plainmessagebox.moc"
