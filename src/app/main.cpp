#include "app/FolioApplication.h"
#include "app/MainUnit.h"
#include "base/PathSettings.h"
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
    // Centred when not maximised; opened maximised.
    const QRect desktop = window.screen()->availableGeometry();
    window.move(desktop.center() - window.rect().center());
    window.showMaximized();
    return app.exec();
}
