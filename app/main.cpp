#include "PlatformChoice.h"
#include "TFormMain.h"

#include <QApplication>
#include <QIcon>

int main(int argc, char* argv[]) {
    ApplyPlatformChoice(argc, argv);
    QApplication application(argc, argv);
    // The desktop's icon theme holds the installed program's icon at every size;
    // a program run where it was built has only its own.
    QApplication::setWindowIcon(QIcon::fromTheme(QStringLiteral(BRACKETPAIRS_ICON_NAME),
                                                 QIcon(QStringLiteral(":/MAINICON"))));

    TFormMain window;
    FormMain = &window;
    window.show();
    return QApplication::exec();
}
