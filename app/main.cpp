#include "TFormMain.h"

#include <QApplication>
#include <QIcon>

int main(int argc, char* argv[]) {
    QApplication application(argc, argv);
    QApplication::setWindowIcon(QIcon(QStringLiteral(":/MAINICON")));

    TFormMain window;
    FormMain = &window;
    window.show();
    return QApplication::exec();
}
