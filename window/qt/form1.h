// The main window: four single-line boxes for the title, author, description
// and keywords, the output box for the head block, and the Tags and Clear
// buttons, all at fixed positions in a 312 x 213 client area, under a menu bar
// with File (Exit) and Tools (About, Help). Built from the shared design.
#pragma once

#include "form.h"

#include <QMainWindow>

class QLineEdit;
class QPushButton;

namespace headwright {

class ClientArea;
class HeadBlockBox;

class Form1 : public QMainWindow {
    Q_OBJECT

public:
    explicit Form1(QWidget* parent = nullptr);

private:
    // Tags: composes the head block from the four boxes into the output box.
    void Command1_Click();
    // Clear: sets all five boxes to a single space.
    void Command2_Click();
    // Exit: ends the program at once, asking nothing.
    void mnuExit_Click();
    // About and Help: each shows its fixed message until dismissed.
    void mnuAbout_Click();
    void mnuHelp_Click();
    // Runs the handler of a menu item's command.
    void Run(form::Command command);

    ClientArea* client_;
    QLineEdit* Text1; // Keywords
    QLineEdit* Text2; // Title
    QLineEdit* Text3; // Description
    QLineEdit* Text4; // Author
    HeadBlockBox* Text5;
    QPushButton* Command1;
    QPushButton* Command2;
};

} // namespace headwright
