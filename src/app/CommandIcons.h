#pragma once

#include <QIcon>
#include <QString>

// The program's own icons, drawn for 16 px, from the resources under :/icons.
namespace CommandIcons {

// The icon of the main window's command with this action object name
// ("bbPrint", "bbShowDoc" ...); a null icon for a command without one.
QIcon command(const QString &commandName);

// The icon of the search-type selector's item at this index, 0 to 6 in the
// selector's order ("По рубрикам ГСНТИ" first); a null icon outside that range.
QIcon searchType(int index);

} // namespace CommandIcons
