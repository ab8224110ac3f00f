#pragma once

#include <QString>

class QWidget;

// The program's message boxes: owned by the window that shows them, with a
// Russian caption, an icon and Russian buttons. Texts use a lone carriage
// return as the line break; it is shown as one.
namespace MessageBoxes {

inline const QString ErrorCaption = QStringLiteral("Ошибка");
inline const QString WarningCaption = QStringLiteral("Предупреждение");

// Caption "Ошибка", error icon, OK.
void error(QWidget *owner, const QString &text, const QString &details = QString());
// Caption "Предупреждение", warning icon, OK.
void warning(QWidget *owner, const QString &text);
// Caption "Предупреждение", information icon, OK.
void information(QWidget *owner, const QString &text);
// Caption "Ошибка", error icon, Yes and No; true only for Yes.
bool askErrorYesNo(QWidget *owner, const QString &text);

// The text as Qt shows it: carriage returns become line breaks.
QString displayText(const QString &text);

} // namespace MessageBoxes
