// The floor for start-up time and memory: a bare Qt window with the same four
// controls at the same places, and nothing else.
#include "StoredLayoutValues.h"

#include <QApplication>
#include <QLabel>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QWidget>

#include <algorithm>
#include <string_view>

namespace {

QString FromUtf8(const std::string_view text) {
    return QString::fromUtf8(text.data(), static_cast<qsizetype>(text.size()));
}

const StoredObject& Stored(const std::string_view name) {
    return *std::ranges::find(StoredControls, name, &StoredObject::name);
}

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
    edit.setGeometry(Geometry(Stored("Editread")));
    QLabel label(FromUtf8(Stored("LabelMain").text), &window);
    label.setGeometry(Geometry(Stored("LabelMain")));
    QPushButton button(FromUtf8(Stored("ButtonOK").text), &window);
    button.setGeometry(Geometry(Stored("ButtonOK")));
    QPlainTextEdit memo(&window);
    memo.setGeometry(Geometry(Stored("MemoOut")));
    window.show();
    return QApplication::exec();
}
