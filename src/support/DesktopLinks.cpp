/*
 * Checks a URL, then hands it to the replacement opener if one is set, otherwise to the desktop.
 */
#include "support/DesktopLinks.h"

#include <QDesktopServices>

namespace DesktopLinks {

namespace {

Opener &currentOpener()
{
    // Shared by open and setOpener; empty until one is set.
    static Opener opener;
    return opener;
}

} // namespace

bool open(const QUrl &url)
{
    if (!url.isValid())
        return false;
    if (const Opener &opener = currentOpener())
        return opener(url);
    return QDesktopServices::openUrl(url);
}

void setOpener(Opener opener)
{
    currentOpener() = std::move(opener);
}

} // namespace DesktopLinks
