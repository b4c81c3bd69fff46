// The Qt floor's window: a bare Qt Widgets window with the same menu bar,
// boxes and buttons as Headwright's, holding the same texts and captions,
// taken from the same design, and nothing else: no background picture, no
// icon, no font of its own, no identity, no accessible names, no commands.
// The floor starts it; the floor lane checks it against the expected texts.
#pragma once

#include "form.h"

#include <QLineEdit>
#include <QMainWindow>
#include <QMenuBar>
#include <QPlainTextEdit>
#include <QPushButton>

namespace headwright::floor {

inline QString Text(std::u16string_view text) {
    return QString::fromUtf16(text.data(), static_cast<qsizetype>(text.size()));
}

inline QWidget* MakeControl(const form::Control& control, QWidget* parent) {
    switch (control.kind) {
    case form::Kind::SingleLineBox:
        return new QLineEdit(Text(control.text), parent);
    case form::Kind::MultiLineBox:
        return new QPlainTextEdit(Text(control.text), parent);
    case form::Kind::PushButton:
        break;
    }
    return new QPushButton(Text(control.text), parent);
}

// Fills `window` with the design's controls, in tab order, and its menus.
inline void Build(QMainWindow& window) {
    auto* client = new QWidget(&window);
    window.setCentralWidget(client);
    for (const form::Control& control : form::Controls) {
        const form::Place& p = control.place;
        MakeControl(control, client)
            ->setGeometry(form::Pixels(p.left), form::Pixels(p.top), form::Pixels(p.width),
                          form::Pixels(p.height));
    }
    for (const form::Menu& menu : form::Menus) {
        QMenu* shown = window.menuBar()->addMenu(Text(menu.caption));
        for (const form::MenuItem& item : menu.items) {
            shown->addAction(Text(item.caption));
        }
    }
    // The client area at its design size, the menu bar above it.
    window.resize(form::Pixels(form::ClientWidth),
                  form::Pixels(form::ClientHeight) + window.menuBar()->sizeHint().height());
}

} // namespace headwright::floor
