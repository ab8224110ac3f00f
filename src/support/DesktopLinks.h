#pragma once

#include <QUrl>

#include <functional>

// Opens an address in the desktop's browser or e-mail program. Tests put
// their own opener in place so that nothing is started.
namespace DesktopLinks {

using Opener = std::function<bool(const QUrl &)>;

// An invalid URL opens nothing.
bool open(const QUrl &url);
// An empty opener restores the desktop's.
void setOpener(Opener opener);

} // namespace DesktopLinks
