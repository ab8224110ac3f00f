#include "app/FolioApplication.h"
#include "app/MainUnit.h"
#include "app/PathSettings.h"
#include "support/OneInstance.h"

#include <QScreen>

int main(int argc, char **argv)
{
    FolioApplication app(argc, argv);
    QCoreApplication::setOrganizationName(QStringLiteral("Vantor"));
    QCoreApplication::setApplicationName(QStringLiteral("Folio"));
    PathSettings::current().setDefaults();
    QApplication::setApplicationDisplayName(QStringLiteral("Фолиоскоп"));
    FolioApplication::installRussianTranslation(app);

    TfrmMain window;
    // One copy at a time: a later copy brings the running one forward and
    // ends before its window is shown, storing nothing.
    auto *OneInstance1 = new TOneInstance(&window);
    OneInstance1->setObjectName(QStringLiteral("OneInstance1"));
    OneInstance1->setInformUser(false);
    OneInstance1->setRaisePriorInstance(true);
    OneInstance1->Loaded();
    if (OneInstance1->terminateRequested())
        return 0;
    if (!window.FormCreate())
        return 0;
    // Without a window manager a maximised window keeps its normal size:
    // start it filling the screen's free area either way.
    if (QScreen *screen = window.screen())
        window.setGeometry(screen->availableGeometry());
    window.showMaximized();
    return app.exec();
}
