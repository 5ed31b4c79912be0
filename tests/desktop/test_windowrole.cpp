/*
 * Asks Qt's accessibility layer for the role of several kinds of widget after
 * PresentWindowsAsFrames has run, and for the name and children of a titled window. Each row
 * carries a function that makes its widget, because some widgets need the test's own window as a
 * parent and that window exists only while the test function runs.
 */
#include "WindowRole.h"

#include <QAccessible>
#include <QApplication>
#include <QDialog>
#include <QLabel>
#include <QMainWindow>
#include <QMessageBox>
#include <QTest>
#include <QWidget>

#include <functional>
#include <memory>

namespace {

// a window of the program's own kind, as a screen reader meets it
class OwnWindow final : public QWidget {
    Q_OBJECT
};

} // namespace

// Lets the function type travel through QVariant, which is how Qt Test stores and fetches a
// column's values.
Q_DECLARE_METATYPE(std::function<QWidget*(QWidget&)>)

// A plain window is a frame to screen readers; everything else keeps its role.
class TestWindowRole final : public QObject {
    Q_OBJECT

    using Make = std::function<QWidget*(QWidget&)>;

private slots:
    // Runs once before all the other slots, so every role below is asked for with it in force.
    void initTestCase() { PresentWindowsAsFrames(); }

    void EachWidgetHasItsRole_data() {
        QTest::addColumn<Make>("make");
        QTest::addColumn<QAccessible::Role>("role");
        // Returns the window itself and makes nothing new, a case the ownership check in the test
        // has to allow for.
        QTest::newRow("the program's window")
            << Make([](QWidget& window) { return &window; }) << QAccessible::Window;
        QTest::newRow("a plain QWidget window")
            << Make([](QWidget&) { return new QWidget; }) << QAccessible::Window;
        QTest::newRow("a control in it") << Make([](QWidget& window) {
            return new QLabel(QStringLiteral("Исходная строка:"), &window);
        }) << QAccessible::StaticText;
        // The same class as the plain window two rows up, but with a parent. It is therefore no
        // window and keeps Client, so the class alone does not decide the role.
        QTest::newRow("a group in it")
            << Make([](QWidget& window) { return new QWidget(&window); }) << QAccessible::Client;
        QTest::newRow("a dialog") << Make([](QWidget& window) { return new QDialog(&window); })
                                  << QAccessible::Dialog;
        QTest::newRow("a message box") << Make([](QWidget& window) {
            return new QMessageBox(QMessageBox::NoIcon, QStringLiteral("bracketpairs"),
                                   QStringLiteral("Стек пуст!"), QMessageBox::Ok, &window);
        }) << QAccessible::AlertMessage;
        QTest::newRow("a main window")
            << Make([](QWidget&) { return new QMainWindow; }) << QAccessible::Window;
    }

    void EachWidgetHasItsRole() {
        QFETCH(const Make, make);
        QFETCH(const QAccessible::Role, role);
        OwnWindow window;
        window.setWindowTitle(QStringLiteral("Стек"));
        QWidget* const widget = make(window);
        // Takes ownership only of a widget that nobody else deletes. The parentless QWidget and
        // QMainWindow go in here; the label, group and dialogs belong to the window, and the
        // window itself is on the stack, so deleting any of them here would be wrong.
        const std::unique_ptr<QWidget> unowned(
            widget->parent() == nullptr && widget != &window ? widget : nullptr);
        // The interface belongs to QAccessible and is not deleted here.
        QAccessibleInterface* const accessible = QAccessible::queryAccessibleInterface(widget);
        QVERIFY(accessible != nullptr);
        QCOMPARE(accessible->role(), role);
    }

    void TheWindowIsNamedByItsTitleAndHoldsItsControls() {
        OwnWindow window;
        window.setWindowTitle(QStringLiteral("Стек"));
        // Declared after the window, the label is destroyed first and leaves its parent's list of
        // children, so the window does not delete it.
        const QLabel label(QStringLiteral("Исходная строка:"), &window);
        QAccessibleInterface* const accessible = QAccessible::queryAccessibleInterface(&window);
        QCOMPARE(accessible->text(QAccessible::Name), QStringLiteral("Стек"));
        // The label is the only child, so a count of 1 shows that the window's role does not hide
        // its contents.
        QCOMPARE(accessible->childCount(), 1);
        QCOMPARE(accessible->child(0)->text(QAccessible::Name), label.text());
    }
};

QTEST_MAIN(TestWindowRole)
#include "test_windowrole.moc"
