#pragma once

#include "search/SearchType.h"

#include <QIcon>
#include <QString>

// The program's own icons, drawn for 16 px, from the resources under :/icons.
namespace CommandIcons {

// The icon of the main window's command with this action object name
// ("actionPrint", "actionShowDocument" ...); a null icon for a command without one.
QIcon command(const QString &commandName);

// The icon of a search type's selector item.
QIcon searchType(SearchType type);

} // namespace CommandIcons
