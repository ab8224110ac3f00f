#include "widgets/ReadableColours.h"

#include <QWidget>

#include <cmath>

namespace {

double channel(double value)
{
    return value <= 0.04045 ? value / 12.92 : std::pow((value + 0.055) / 1.055, 2.4);
}

double luminance(const QColor &colour)
{
    const QColor rgb = colour.toRgb();
    return 0.2126 * channel(rgb.redF()) + 0.7152 * channel(rgb.greenF()) + 0.0722 * channel(rgb.blueF());
}

QColor mixed(const QColor &from, const QColor &to, double share)
{
    const QColor a = from.toRgb();
    const QColor b = to.toRgb();
    return QColor::fromRgbF(float(a.redF() + (b.redF() - a.redF()) * share),
                            float(a.greenF() + (b.greenF() - a.greenF()) * share),
                            float(a.blueF() + (b.blueF() - a.blueF()) * share));
}

} // namespace

double ReadableColours::contrast(const QColor &first, const QColor &second)
{
    const double a = luminance(first);
    const double b = luminance(second);
    return (qMax(a, b) + 0.05) / (qMin(a, b) + 0.05);
}

QColor ReadableColours::on(const QColor &wanted, const QColor &background, const QColor &ink)
{
    // The least step toward the ink that reads, in twentieths.
    for (int step = 0; step <= 20; ++step) {
        const QColor candidate = mixed(wanted, ink, step / 20.0);
        if (contrast(candidate, background) >= TextContrast)
            return candidate;
    }
    return ink;
}

QColor ReadableColours::error(const QPalette &palette)
{
    // A deep red on a light window; on a dark one, the same red lightened toward the text.
    return on(QColor(0xb0, 0x00, 0x20), palette.color(QPalette::Window), palette.color(QPalette::WindowText));
}

QColor ReadableColours::hint(const QPalette &palette, QPalette::ColorRole background)
{
    const QColor ground = palette.color(background);
    const QColor ink = palette.color(background == QPalette::Base ? QPalette::Text : QPalette::WindowText);
    // Halfway from the ground to the ink, as placeholders are, or as near the ink as reading needs.
    return on(mixed(ground, ink, 0.5), ground, ink);
}

void ReadableColours::useErrorColour(QWidget *widget)
{
    QPalette palette = widget->palette();
    palette.setColor(QPalette::WindowText, error(palette));
    widget->setPalette(palette);
}

void ReadableColours::useHintColour(QWidget *widget)
{
    QPalette palette = widget->palette();
    palette.setColor(QPalette::WindowText, hint(palette, QPalette::Window));
    widget->setPalette(palette);
}
