/*
 * Records an error in a log file under the application's data folder and then shows it in a
 * message box. Exceptions are first reduced to their text and take the same path.
 */
#include "app/GeneralErrorReport.h"

#include "app/MessageBoxes.h"
#include "catalogue/CatalogueConnection.h"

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
    QDir().mkpath(QFileInfo(path).absolutePath());
    QFile log(path);
    // A log that cannot be opened is passed over, and the user still gets the message box.
    if (log.open(QIODevice::Append | QIODevice::Text)) {
        QString entry = QDateTime::currentDateTime().toString(Qt::ISODateWithMs) + QLatin1Char(' ') + text;
        if (!details.isEmpty())
            entry += QLatin1Char('\n') + details;
        log.write(entry.toUtf8() + '\n');
    }
    // An open modal dialog comes before the active window as owner, so that the box belongs to the
    // dialog that holds the input.
    QWidget *owner = QApplication::activeModalWidget();
    if (!owner)
        owner = QApplication::activeWindow();
    MessageBoxes::error(owner, text, details);
}

void report(const std::exception &error)
{
    if (const auto *catalogueError = dynamic_cast<const CatalogueError *>(&error))
        report(catalogueError->message());
    else
        report(QString::fromUtf8(error.what()));
}

} // namespace GeneralErrorReport
