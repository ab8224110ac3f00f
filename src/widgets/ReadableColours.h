#pragma once

#include <QColor>
#include <QPalette>

class QWidget;

// Text colours taken from the palette in use, light or dark, with at least
// the contrast that text needs to be read (4.5:1, as WCAG 2.1 AA asks).
namespace ReadableColours {

constexpr double TextContrast = 4.5;

// The contrast ratio of two colours, 1 to 21.
double contrast(const QColor &first, const QColor &second);
// `wanted` as it is when it reads on `background`, else moved toward `ink`
// (the palette's text colour for that background) until it does.
QColor on(const QColor &wanted, const QColor &background, const QColor &ink);
// The red of an error message on the window.
QColor error(const QPalette &palette);
// Gives a widget's text the error red of its palette.
void useErrorColour(QWidget *widget);
// Gives a widget's text the hint grey on its window.
void useHintColour(QWidget *widget);
// The quiet grey of a hint on a background of the palette (the window, or
// the base of a list).
QColor hint(const QPalette &palette, QPalette::ColorRole background);

} // namespace ReadableColours
