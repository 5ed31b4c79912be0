// The floor for start-up time and memory: a bare Qt window with the same four
// controls at the same places, and nothing else.
#include <QApplication>
#include <QLabel>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QWidget>

int main(int argc, char* argv[]) {
    QApplication application(argc, argv);
    QWidget window;
    window.setWindowTitle(u"Стек"_qs);
    window.setGeometry(398, 245, 637, 387);
    QLineEdit edit(&window);
    edit.setGeometry(8, 48, 609, 45);
    QLabel label(u"Исходная строка:"_qs, &window);
    label.setGeometry(208, 8, 256, 37);
    QPushButton button(u"OK"_qs, &window);
    button.setGeometry(24, 104, 97, 49);
    QPlainTextEdit memo(&window);
    memo.setGeometry(144, 104, 473, 241);
    window.show();
    return QApplication::exec();
}
