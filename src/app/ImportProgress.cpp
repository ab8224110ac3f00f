#include "app/ImportProgress.h"

#include "catalogue/CatalogueConnection.h"

#include <QCoreApplication>
#include <QProgressDialog>

ImportProgress::ImportProgress(CatalogueConnection &catalogue, QWidget *window)
    : QObject(window), m_window(window)
{
    connect(&catalogue, &CatalogueConnection::importProgress, this, &ImportProgress::report);
    connect(&catalogue, &CatalogueConnection::importFinished, this, &ImportProgress::finish);
}

ImportProgress::~ImportProgress()
{
    delete m_dialog;
}

void ImportProgress::report(const QString &table, qint64 rows, qint64 total)
{
    if (!m_running.isValid())
        m_running.start();
    if (!m_dialog) {
        if (m_running.elapsed() < ShowAfterMs)
            return;
        m_dialog = new QProgressDialog(m_window);
        m_dialog->setObjectName(QStringLiteral("importProgressDialog"));
        m_dialog->setWindowTitle(QStringLiteral("Импорт каталога"));
        m_dialog->setCancelButton(nullptr);
        m_dialog->setWindowModality(Qt::ApplicationModal);
        m_dialog->setMinimumDuration(0);
        m_dialog->setAutoClose(false);
        m_dialog->setAutoReset(false);
    }
    m_dialog->setLabelText(QStringLiteral("Каталог читается впервые или изменился.\nТаблица %1: %2 из %3")
                               .arg(table)
                               .arg(rows)
                               .arg(total));
    m_dialog->setMaximum(int(qMin<qint64>(total, INT_MAX)));
    m_dialog->setValue(int(qMin<qint64>(rows, total)));
    m_dialog->show();
    // Only painting: the user's input waits until the import is done.
    QCoreApplication::processEvents(QEventLoop::ExcludeUserInputEvents);
}

void ImportProgress::finish()
{
    m_running.invalidate();
    delete m_dialog;
}
