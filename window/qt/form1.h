// The main window: four single-line boxes for the title, author, description
// and keywords, the output box for the head block, and the Tags and Clear
// buttons, all at fixed positions in a 312 x 213 client area, under a menu bar
// with File (Exit) and Tools (About, Help). Built from the shared design.
#pragma once

#include "form.h"

#include <QMainWindow>
#include <array>
#include <cstddef>
#include <string>
#include <string_view>

class QPushButton;

namespace headwright {

class Form1 : public QMainWindow {
    Q_OBJECT

public:
    explicit Form1(QWidget* parent = nullptr);

private:
    // Tags: composes the head block from the four boxes into the output box.
    void OnTags();
    // Clear: sets all five boxes to a single space.
    void OnClear();
    // Exit: ends the program at once, asking nothing.
    void OnExit();
    // About and Help: each shows its fixed message until dismissed.
    void OnAbout();
    void OnHelp();
    // Runs the handler of a menu item's command.
    void Run(form::Command command);
    // The whole text of the single-line box at `box` (a form::ControlIndex),
    // and setting the whole text of any box.
    std::u16string BoxText(std::size_t box) const;
    void SetBoxText(std::size_t box, std::u16string_view text);

    // The controls, at their indexes in the design, and its two buttons.
    std::array<QWidget*, form::ControlCount> controls_{};
    QPushButton* tags_ = nullptr;
    QPushButton* clear_ = nullptr;
};

} // namespace headwright
