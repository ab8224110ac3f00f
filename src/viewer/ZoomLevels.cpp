/*
 * Steps a zoom factor through a fixed ascending list, keeps it in range and converts it to and
 * from the percentage shown to the user.
 */
#include "viewer/ZoomLevels.h"

#include <QRegularExpression>

#include <cmath>

namespace ZoomLevels {
namespace {

// Close enough to count as the same level, whatever rounding the view did.
constexpr qreal Tolerance = 0.005;

} // namespace

const QList<qreal> &levels()
{
    static const QList<qreal> all{0.5, 0.75, 1.0, 1.25, 1.5, 2.0, 3.0, 4.0};
    return all;
}

qreal bounded(qreal factor)
{
    return qBound(Minimum, factor, Maximum);
}

qreal larger(qreal factor)
{
    // The tolerance keeps 1.249 from stepping to 1.25: it goes to 1.5.
    for (const qreal level : levels())
        if (level > factor + Tolerance)
            return level;
    return Maximum;
}

qreal smaller(qreal factor)
{
    for (auto it = levels().crbegin(); it != levels().crend(); ++it)
        if (*it < factor - Tolerance)
            return *it;
    // A factor already below Minimum is returned as it is, so a step down never enlarges.
    return qMin(Minimum, factor);
}

QString percentText(qreal factor)
{
    return QStringLiteral("%1 %").arg(std::lround(factor * 100));
}

std::optional<qreal> parsePercent(const QString &text)
{
    static const QRegularExpression percent(QStringLiteral("^\\s*(\\d{1,4})\\s*%?\\s*$"));
    const QRegularExpressionMatch match = percent.match(text);
    if (!match.hasMatch())
        return std::nullopt;
    // 0 gives 0.25 and 9999 gives 4.0.
    return bounded(match.captured(1).toInt() / 100.0);
}

} // namespace ZoomLevels
