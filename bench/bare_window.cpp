// The floor for start-up time and memory: a bare Qt window with the same four
// controls at the same places, in the same fonts, and nothing else. With
// --default-fonts every control keeps the application's font, which shows
// what the stored fonts themselves cost.
#include "StoredLayoutValues.h"

#include <QApplication>
#include <QFont>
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

// A font of its own where the layout gives one; controls without one take the
// window's, as they inherit it.
void GiveStoredFont(QWidget& widget, const StoredObject& stored) {
    if (stored.fontPixels == 0) {
        return;
    }
    QFont font(FromUtf8(stored.fontFamily));
    font.setPixelSize(stored.fontPixels);
    widget.setFont(font);
}

} // namespace

int main(int argc, char* argv[]) {
    QApplication application(argc, argv);
    const bool storedFonts = !QCoreApplication::arguments().contains(u"--default-fonts"_qs);
    const auto place = [storedFonts](QWidget& widget, const StoredObject& stored) {
        widget.setGeometry(Geometry(stored));
        if (storedFonts) {
            GiveStoredFont(widget, stored);
        }
    };
    QWidget window;
    window.setWindowTitle(FromUtf8(StoredWindow.text));
    place(window, StoredWindow); // before the controls, which inherit its font
    QLineEdit edit(&window);
    place(edit, StoredEdit);
    QLabel label(FromUtf8(StoredLabel.text), &window);
    place(label, StoredLabel);
    QPushButton button(FromUtf8(StoredButton.text), &window);
    place(button, StoredButton);
    QPlainTextEdit memo(&window);
    place(memo, StoredMemo);
    window.show();
    return QApplication::exec();
}
