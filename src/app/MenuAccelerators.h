#pragma once

#include <QChar>
#include <QString>

class QMenu;
class QMenuBar;

// Gives every item of a menu an accelerator (the underlined letter that
// Alt or the open menu takes), so that each command is reached from the
// keyboard without knowing its shortcut: items that have one keep it, the
// rest take the first free letter of a word of their text, else any free
// letter. The viewer's commands come to the menus from the viewer, with no
// accelerators of their own; so do commands added later.
namespace MenuAccelerators {

// The menu bar's menus and their submenus, each menu on its own.
void assign(QMenuBar *bar);
void assign(QMenu *menu);
// The letter a text's accelerator marks, lower case; none is a null QChar.
QChar of(const QString &text);

} // namespace MenuAccelerators
