#pragma once

#include "base/RecentTexts.h"

#include <QObject>

class QAction;
class QMenu;
class MainWindow;

// «Файл → Открыть каталог…» and «Недавние каталоги». Another catalogue is
// tried on a connection of its own first, so that a file that is not a
// catalogue leaves the open one as it was; one that opens replaces it for
// this run, with the folder PDF beside it, through the window's reconnect.
class CatalogueMenu : public QObject
{
    Q_OBJECT

public:
    static constexpr int RecentCount = 8;

    CatalogueMenu(MainWindow &window, QAction *openCommand, QMenu *recentMenu);

    // Opens the catalogue file in place of the open one. When it cannot be
    // opened, says so and returns false; the open catalogue stays.
    bool openCatalogue(const QString &file);
    // Puts the catalogue now open first among the recent ones (when another
    // is opened and when the window closes, so that a first start writes
    // nothing before its close).
    void rememberOpened();
    QStringList recentCatalogues() const { return m_recent.texts(); }

private:
    void onOpenCatalogueTriggered();
    void fillRecentMenu();

    MainWindow &m_window;
    QMenu *m_recentMenu;
    RecentTexts m_recent;
};
