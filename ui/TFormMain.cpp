// uic names setupUi's parameter after the form, FormMain: included before the
// global of that name is declared, it shadows nothing
// clang-format off
#include "ui_FormMain.h"
// clang-format on

#include "TFormMain.h"

#include "BracketCheck.h"
#include "FrameExtents.h"
#include "MemoOutput.h"
#include "StoredLayout.h"

#include <string_view>

TIntStack BracketStack{};
bool ScanOk = false;
TFormMain* FormMain = nullptr;

TFormMain::TFormMain(QWidget* parent) : QWidget(parent), ui(std::make_unique<Ui::TFormMain>()) {
    // asked before the form is built, so that the manager answers meanwhile
    const FrameEstimate frameEstimate(*this);
    ui->setupUi(this);
    FinishStoredLayout(*this, frameEstimate);
    connect(ui->ButtonOK, &QPushButton::clicked, this, &TFormMain::ButtonOKClick);
}

TFormMain::~TFormMain() = default;

QLineEdit* TFormMain::Editread() const {
    return ui->Editread;
}
QLabel* TFormMain::LabelMain() const {
    return ui->LabelMain;
}
QPushButton* TFormMain::ButtonOK() const {
    return ui->ButtonOK;
}
QPlainTextEdit* TFormMain::MemoOut() const {
    return ui->MemoOut;
}

void TFormMain::ButtonOKClick() {
    const QString text = ui->Editread->text();
    MemoOutput output(*ui->MemoOut);
    // The view borrows text's buffer without copying, so text must outlive the call.
    CheckBrackets(
        std::u16string_view(QStringView(text).utf16(), static_cast<std::size_t>(text.size())),
        BracketStack, ScanOk, output);
    output.Finish();
}
