#pragma once

#include "UnitStack.h"

#include <QWidget>

#include <memory>

class QLabel;
class QLineEdit;
class QPlainTextEdit;
class QPushButton;
namespace Ui {
class TFormMain;
}

// The main window: the stored layout, and OK bound to the bracket check.
class TFormMain final : public QWidget {
    Q_OBJECT

public:
    explicit TFormMain(QWidget* parent = nullptr);
    ~TFormMain() override;

    // The controls, in the order the layout declares them.
    QLineEdit* Editread() const;
    QLabel* LabelMain() const;
    QPushButton* ButtonOK() const;
    QPlainTextEdit* MemoOut() const;

private slots:
    void ButtonOKClick();

private:
    // uic's class stays in this window's unit
    const std::unique_ptr<Ui::TFormMain> ui;
};

// The check's state lives for the whole run, outside the window.
extern TIntStack BracketStack;
extern bool ScanOk;
// The one main window, set at start-up.
extern TFormMain* FormMain;
