#include "widgets/ToolBarOverflow.h"

#include <QToolBar>
#include <QToolButton>

void nameToolBarOverflow(QToolBar *bar)
{
    // Qt's toolbar layout makes the button with the toolbar and keeps it
    // under this name.
    auto *button = bar->findChild<QToolButton *>(QStringLiteral("qt_toolbar_ext_button"));
    if (!button)
        return;
    button->setAccessibleName(QStringLiteral("Другие команды"));
    button->setToolTip(QStringLiteral("Команды, которым не хватило места на панели"));
}
