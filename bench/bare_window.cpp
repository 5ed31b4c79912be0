// The floor for start-up time and memory: a bare Qt window with the same four
// controls at the same places, and nothing else.
#include "StoredLayoutValues.h"

#include <QApplication>
#include <QLabel>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QWidget>

#include <string_view>

namespace {

QString FromUtf8(const std::string_view text) {
    return QString::fromUtf8(text.data(), static_cast<qsizetype>(text.size()));
}

// looked up as the program is built: a form without one of them fails to compile
constexpr const StoredObject& StoredEdit = *FindStoredControl("Editread");
constexpr const StoredObject& StoredLabel = *FindStoredControl("LabelMain");
constexpr const StoredObject& StoredButton = *FindStoredControl("ButtonOK");
constexpr const StoredObject& StoredMemo = *FindStoredControl("MemoOut");

QRect Geometry(const StoredObject& stored) {
    return {stored.left, stored.top, stored.width, stored.height};
}

} // namespace

int main(int argc, char* argv[]) {
    QApplication application(argc, argv);
    QWidget window;
    window.setWindowTitle(FromUtf8(StoredWindow.text));
    window.setGeometry(Geometry(StoredWindow));
    QLineEdit edit(&window);
    edit.setGeometry(Geometry(StoredEdit));
    QLabel label(FromUtf8(StoredLabel.text), &window);
    label.setGeometry(Geometry(StoredLabel));
    QPushButton button(FromUtf8(StoredButton.text), &window);
    button.setGeometry(Geometry(StoredButton));
    QPlainTextEdit memo(&window);
    memo.setGeometry(Geometry(StoredMemo));
    window.show();
    return QApplication::exec();
}
