#pragma once

#include "support/DesktopLinks.h"

#include <QList>
#include <QUrl>

// Records the addresses the program would open in the browser or the
// e-mail program, instead of starting either.
class OpenedLinks
{
public:
    OpenedLinks()
    {
        DesktopLinks::setOpener([this](const QUrl &url) {
            urls << url;
            return true;
        });
    }
    ~OpenedLinks() { DesktopLinks::setOpener({}); }
    OpenedLinks(const OpenedLinks &) = delete;
    OpenedLinks &operator=(const OpenedLinks &) = delete;

    QList<QUrl> urls;
};
