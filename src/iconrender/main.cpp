// folioscope-iconrender ICON.svg FOLDER SIZE...
//
// Renders the program's icon at build time into the desktop's fixed icon
// sizes: FOLDER/<N>x<N>/apps/<name>.png for each SIZE, <name> being the SVG
// file's name without its suffix. Desktops that cannot draw SVG icons (and
// the small sizes, where a scaled SVG blurs) take these. Uses Qt's SVG image
// plugin, which the program needs at run time anyway; runs with
// QT_QPA_PLATFORM=offscreen.

#include <QDir>
#include <QFileInfo>
#include <QGuiApplication>
#include <QImage>
#include <QImageReader>

#include <cstdio>

namespace {

int fail(const QString &message)
{
    std::fprintf(stderr, "folioscope-iconrender: %s\n", qPrintable(message));
    return 1;
}

} // namespace

int main(int argc, char **argv)
{
    QGuiApplication app(argc, argv);
    const QStringList args = app.arguments();
    if (args.size() < 4)
        return fail(QStringLiteral("usage: folioscope-iconrender ICON.svg FOLDER SIZE..."));
    const QString svg = args.at(1);
    const QString name = QFileInfo(svg).completeBaseName();
    const QDir folder(args.at(2));
    for (const QString &sizeText : args.mid(3)) {
        bool ok = false;
        const int size = sizeText.toInt(&ok);
        if (!ok || size <= 0 || size > 1024)
            return fail(QStringLiteral("not an icon size: %1").arg(sizeText));
        // Rendered at the size itself, not scaled down from a large picture,
        // so that thin strokes stay sharp.
        QImageReader reader(svg, "svg");
        reader.setScaledSize(QSize(size, size));
        QImage image = reader.read();
        if (image.isNull())
            return fail(QStringLiteral("%1: %2").arg(svg, reader.errorString()));
        image = image.convertToFormat(QImage::Format_ARGB32);
        const QString subfolder = QStringLiteral("%1x%1/apps").arg(size);
        if (!folder.mkpath(subfolder))
            return fail(QStringLiteral("cannot create %1").arg(folder.filePath(subfolder)));
        const QString target = folder.filePath(subfolder + QLatin1Char('/') + name + QStringLiteral(".png"));
        if (!image.save(target, "PNG"))
            return fail(QStringLiteral("cannot write %1").arg(target));
    }
    return 0;
}
