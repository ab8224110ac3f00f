/*
 * Switches the program to another catalogue file and keeps the menu of recent ones up to date. A
 * file from the dialog or the menu is first opened on a separate connection; after that succeeds,
 * the path setting and the shared connection are changed and reopenRequested asks for the actual
 * reopening.
 */
#include "app/CatalogueMenu.h"

#include "app/ImportProgress.h"
#include "widgets/MessageBoxes.h"
#include "base/PathSettings.h"
#include "catalogue/CatalogueConnection.h"
#include "viewer/FileDialogs.h"

#include <QAction>
#include <QDir>
#include <QMenu>

CatalogueMenu::CatalogueMenu(CatalogueConnection &catalogue, QWidget *window, QAction *openCommand, QMenu *recentMenu)
    : QObject(window), m_catalogue(catalogue), m_window(window), m_recentMenu(recentMenu), m_recent(Settings::RecentCatalogues, RecentCount)
{
    connect(openCommand, &QAction::triggered, this, &CatalogueMenu::onOpenCatalogueTriggered);
    connect(m_recentMenu, &QMenu::aboutToShow, this, &CatalogueMenu::fillRecentMenu);
    // A disabled menu does not open and so sends no aboutToShow; filling it here sets its enabled
    // state from the start.
    fillRecentMenu();
}

void CatalogueMenu::onOpenCatalogueTriggered()
{
    const QString picked = FileDialogs::openDatabaseFile(m_window, PathSettings::current().databaseFile);
    if (!picked.isEmpty())
        openCatalogue(picked);
}

bool CatalogueMenu::openCatalogue(const QString &file)
{
    try {
        // A failure on this local connection leaves m_catalogue and the settings as they were. The
        // progress object, declared after it, is destroyed first, while the connection still
        // exists.
        CatalogueConnection trial;
        // A catalogue opened the first time is imported here: its progress shows.
        ImportProgress progress(trial, m_window);
        trial.setDatabaseFile(file);
        trial.open();
    } catch (const CatalogueError &error) {
        MessageBoxes::error(m_window,
                            QStringLiteral("Файл «%1» не удалось открыть как каталог.\rОткрытым остаётся каталог «%2».")
                                .arg(QDir::toNativeSeparators(file),
                                     QDir::toNativeSeparators(m_catalogue.databaseFile())),
                            error.message());
        return false;
    }
    // The catalogue left stays within reach among the recent ones.
    rememberOpened();
    PathSettings::current().useCatalogue(file);
    m_catalogue.setDatabaseFile(PathSettings::current().databaseFile);
    // The next line reads the result, so the receiver must reopen the catalogue before emit
    // returns; a queued connection would answer too late.
    emit reopenRequested();
    if (!m_catalogue.isOpen())
        return false;
    // Reached after a successful reopening, so a file that failed to reopen is not added here.
    rememberOpened();
    return true;
}

void CatalogueMenu::rememberOpened()
{
    m_recent.add(QDir::toNativeSeparators(m_catalogue.databaseFile()));
    fillRecentMenu();
}

void CatalogueMenu::fillRecentMenu()
{
    m_recentMenu->clear();
    const QStringList files = m_recent.texts();
    for (int index = 0; index < files.size(); ++index) {
        // "&1" … "&8": the digit chooses the item from the keyboard.
        QString shown = files[index];
        // A single ampersand would be taken as a shortcut mark: "R&D.db" as the second item
        // becomes "&2 R&&D.db".
        shown.replace(QLatin1Char('&'), QLatin1String("&&"));
        QAction *item = m_recentMenu->addAction(QStringLiteral("&%1 %2").arg(index + 1).arg(shown));
        // The action keeps the path without doubled ampersands, copied because the list is gone
        // when the item is chosen.
        const QString file = files[index];
        connect(item, &QAction::triggered, this, [this, file] { openCatalogue(file); });
    }
    m_recentMenu->setEnabled(!files.isEmpty());
}
