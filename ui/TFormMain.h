#pragma once

#include "UnitStack.h"
#include "ui_FormMain.h"

#include <QWidget>

// The main window: the stored layout, and OK bound to the bracket check.
class TFormMain final : public QWidget {
    Q_OBJECT

public:
    explicit TFormMain(QWidget* parent = nullptr);

    // The controls, in the order the layout declares them.
    QLineEdit* Editread() const { return ui.Editread; }
    QLabel* LabelMain() const { return ui.LabelMain; }
    QPushButton* ButtonOK() const { return ui.ButtonOK; }
    QPlainTextEdit* MemoOut() const { return ui.MemoOut; }

private slots:
    void ButtonOKClick();

private:
    Ui::TFormMain ui;
};

// The check's state lives for the whole run, outside the window.
extern TIntStack BracketStack;
extern bool ScanOk;
// The one main window, set at start-up.
extern TFormMain* FormMain;
