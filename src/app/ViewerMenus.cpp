#include "app/ViewerMenus.h"

#include "viewer/ViewerControl.h"

#include <QAction>
#include <QMenu>

void ViewerMenus::fill(const ViewerControl &control, QMenu *documentMenu, QMenu *viewMenu)
{
    // In «Документ», in groups; the window's page moves are there before them.
    const QList<QList<QAction *>> documentGroups{
        {control.findAction(), control.findNextAction(), control.findPreviousAction()},
        {control.copyAction(), control.selectAllAction()},
        {control.rotateLeftAction(), control.rotateRightAction()},
        {control.saveCopyAction()},
    };
    QList<QAction *> placed{control.firstPageAction(), control.previousPageAction(), control.nextPageAction(),
                            control.lastPageAction(), control.printAction()};
    for (const QList<QAction *> &group : documentGroups) {
        documentMenu->addSeparator();
        documentMenu->addActions(group);
        placed += group;
    }
    // Everything else the viewer offers, in the viewer's order; the side
    // pane, a thing shown or hidden, apart at the end.
    for (QAction *action : control.actions()) {
        if (placed.contains(action) || action == control.sidePaneAction())
            continue;
        viewMenu->addAction(action);
    }
    viewMenu->addSeparator();
    viewMenu->addAction(control.sidePaneAction());
}
