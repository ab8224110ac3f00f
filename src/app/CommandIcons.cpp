#include "app/CommandIcons.h"

#include <iterator>

namespace {

struct CommandIcon
{
    const char *commandName;
    const char *file;
};

const CommandIcon CommandIconFiles[] = {
    {"bbShowDoc", "show-document.svg"},
    {"bbNewWindow", "new-window.svg"},
    {"bbPrint", "print.svg"},
    {"bbFirstPage", "first-page.svg"},
    {"bbPrevPage", "prev-page.svg"},
    {"bbNextPage", "next-page.svg"},
    {"bbLastPage", "last-page.svg"},
    {"bbAbout", "about.svg"},
    {"bbUpgrade", "check-updates.svg"},
    {"bbFileLocation", "file-location.svg"},
    {"bbExit", "exit.svg"},
};

QIcon resourceIcon(const char *file)
{
    return QIcon(QStringLiteral(":/icons/") + QLatin1String(file));
}

} // namespace

namespace CommandIcons {

QIcon command(const QString &commandName)
{
    for (const CommandIcon &entry : CommandIconFiles) {
        if (commandName == QLatin1String(entry.commandName))
            return resourceIcon(entry.file);
    }
    return QIcon();
}

QIcon searchType(SearchType type)
{
    const int number = searchTypeNumber(type);
    if (number < 0)
        return QIcon();
    return QIcon(QStringLiteral(":/icons/%1.svg").arg(QLatin1String(SearchTypes[number].iconName)));
}

} // namespace CommandIcons
