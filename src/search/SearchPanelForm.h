#pragma once

#include <QFontDatabase>
#include <QWidget>

// What every search panel does when it is created: it takes the desktop's
// user-interface font, the font the main window also uses.
inline void setSearchPanelFont(QWidget *panel)
{
    panel->setFont(QFontDatabase::systemFont(QFontDatabase::GeneralFont));
}
