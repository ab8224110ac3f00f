#include "viewer/ViewerIcons.h"

#include <QBuffer>
#include <QFile>
#include <QImageReader>
#include <QPixmap>

namespace ViewerIcons {

QIcon icon(const QString &name, const QColor &ink)
{
    QFile file(QStringLiteral(":/icons/viewer-") + name + QStringLiteral(".svg"));
    if (!file.open(QIODevice::ReadOnly))
        return QIcon();
    const QByteArray svg = file.readAll().replace("currentColor", ink.name().toLatin1());
    QIcon icon;
    // The sizes of menus, toolbars and large toolbars; the disabled look is
    // made from these by the style.
    for (const int side : {16, 24, 32, 48}) {
        QByteArray data = svg;
        QBuffer buffer(&data);
        QImageReader reader(&buffer, "svg");
        reader.setScaledSize(QSize(side, side));
        const QImage image = reader.read();
        if (!image.isNull())
            icon.addPixmap(QPixmap::fromImage(image));
    }
    return icon;
}

} // namespace ViewerIcons
