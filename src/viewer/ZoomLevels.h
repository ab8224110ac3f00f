#pragma once

#include <QList>
#include <QString>

#include <optional>

// The zoom a reader offers: a custom factor (1 = the page at its printed
// size) between Minimum and Maximum, stepped through the box's levels.
namespace ZoomLevels {

constexpr qreal Minimum = 0.25;
constexpr qreal Maximum = 4.0;
// One notch of the mouse wheel with Ctrl.
constexpr qreal WheelStep = 1.1;

// The levels the zoom box lists, from 50 % to 400 %.
const QList<qreal> &levels();
// The next level above or below `factor`; the bound when there is none.
qreal larger(qreal factor);
qreal smaller(qreal factor);
qreal bounded(qreal factor);

// "125 %" and back; the sign may be left out when typed.
QString percentText(qreal factor);
std::optional<qreal> parsePercent(const QString &text);

} // namespace ZoomLevels
