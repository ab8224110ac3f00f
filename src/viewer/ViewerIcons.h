#pragma once

#include <QColor>
#include <QIcon>

// The viewer's own icons (resources/icons/viewer-*.svg), drawn in one ink:
// the theme's text colour, so that they read on light and dark themes alike.
namespace ViewerIcons {

// `name` is the part after "viewer-": "zoom-in", "first-page"...
QIcon icon(const QString &name, const QColor &ink);

} // namespace ViewerIcons
