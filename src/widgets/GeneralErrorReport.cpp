/*
 * Appends an error to the log and then shows it in a message box; the overload for exceptions
 * passes on their text alone, without details.
 */
#include "widgets/GeneralErrorReport.h"

#include "widgets/MessageBoxes.h"

#include <QApplication>
#include <QDateTime>
#include <QDir>
#include <QFile>
#include <QStandardPaths>
#include <QWidget>

namespace GeneralErrorReport {

QString logFilePath()
{
    return QStandardPaths::writableLocation(QStandardPaths::AppDataLocation) + QStringLiteral("/errors.log");
}

void report(const QString &text, const QString &details)
{
    const QString path = logFilePath();
    // Opening a file does not create its folder.
    QDir().mkpath(QFileInfo(path).absolutePath());
    QFile log(path);
    // A log that cannot be opened is passed over, and the box still appears.
    if (log.open(QIODevice::Append | QIODevice::Text)) {
        QString entry = QDateTime::currentDateTime().toString(Qt::ISODateWithMs) + QLatin1Char(' ') + text;
        if (!details.isEmpty())
            entry += QLatin1Char('\n') + details;
        log.write(entry.toUtf8() + '\n');
    }
    // An open modal dialog is preferred as owner, so that the box belongs to it.
    QWidget *owner = QApplication::activeModalWidget();
    if (!owner)
        owner = QApplication::activeWindow();
    MessageBoxes::error(owner, text, details);
}

QString textOf(const std::exception &error)
{
    return QString::fromUtf8(error.what());
}

void report(const std::exception &error)
{
    report(textOf(error));
}

} // namespace GeneralErrorReport
