#pragma once

#include "base/RecentTexts.h"

#include <QObject>

class CatalogueConnection;
class QAction;
class QMenu;
class QWidget;

// «Файл → Открыть каталог…» and «Недавние каталоги». Another catalogue is
// tried on a connection of its own first, so that a file that is not a
// catalogue leaves the open one as it was; one that opens replaces it for
// this run, with the folder PDF beside it: the connection is given the new
// file and reopenRequested() asks the window to reconnect.
class CatalogueMenu : public QObject
{
    Q_OBJECT

public:
    static constexpr int RecentCount = 8;

    // `window` is the parent of the menu's dialogs and of the menu itself.
    CatalogueMenu(CatalogueConnection &catalogue, QWidget *window, QAction *openCommand, QMenu *recentMenu);

    // Opens the catalogue file in place of the open one. When it cannot be
    // opened, says so and returns false; the open catalogue stays.
    bool openCatalogue(const QString &file);
    // Puts the catalogue now open first among the recent ones (when another
    // is opened and when the window closes, so that a first start writes
    // nothing before its close).
    void rememberOpened();
    QStringList recentCatalogues() const { return m_recent.texts(); }

signals:
    // The connection names another catalogue file: it is to be reopened
    // (a failure is the receiver's to tell; the connection stays closed).
    void reopenRequested();

private:
    void onOpenCatalogueTriggered();
    void fillRecentMenu();

    CatalogueConnection &m_catalogue;
    QWidget *m_window;
    QMenu *m_recentMenu;
    RecentTexts m_recent;
};
