/*
 * Turns action names and search types into icons from the program's resources: actions through a
 * fixed table, search types through the icon name that SearchTypes holds for them.
 */
#include "app/CommandIcons.h"

#include <iterator>

namespace {

struct CommandIcon
{
    const char *commandName;
    const char *file;
};

const CommandIcon CommandIconFiles[] = {
    {"actionShowDocument", "show-document.svg"},
    {"actionNewWindow", "new-window.svg"},
    {"actionPrint", "print.svg"},
    {"actionFirstPage", "first-page.svg"},
    {"actionPreviousPage", "prev-page.svg"},
    {"actionNextPage", "next-page.svg"},
    {"actionLastPage", "last-page.svg"},
    {"actionAbout", "about.svg"},
    {"actionCheckUpdate", "check-updates.svg"},
    {"actionFileLocation", "file-location.svg"},
    {"actionExit", "exit.svg"},
};

QIcon resourceIcon(const char *file)
{
    return QIcon(QStringLiteral(":/icons/") + QLatin1String(file));
}

} // namespace

namespace CommandIcons {

QIcon command(const QString &commandName)
{
    // Names are compared exactly, case included; one that is not in the table falls through to the
    // null icon.
    for (const CommandIcon &entry : CommandIconFiles) {
        if (commandName == QLatin1String(entry.commandName))
            return resourceIcon(entry.file);
    }
    return QIcon();
}

QIcon searchType(SearchType type)
{
    const int number = searchTypeNumber(type);
    // A negative number means the type has no entry, and it must not reach SearchTypes as an
    // index.
    if (number < 0)
        return QIcon();
    return QIcon(QStringLiteral(":/icons/%1.svg").arg(QLatin1String(SearchTypes[number].iconName)));
}

} // namespace CommandIcons
