#pragma once

#include <QString>

#include <exception>

// The application's general error report: what no handler catches is shown
// in an error box (caption "Ошибка", the error's text, details on request)
// and appended with a timestamp to the error log in the user's data folder.
namespace GeneralErrorReport {

void report(const QString &text, const QString &details = QString());
void report(const std::exception &error);

// The text of an error as the user reads it.
QString textOf(const std::exception &error);

// The log file the reports are appended to.
QString logFilePath();

} // namespace GeneralErrorReport
