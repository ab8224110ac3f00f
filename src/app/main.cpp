#include "app/CommandLine.h"
#include "app/FolioApplication.h"
#include "app/MainWindow.h"
#include "app/OrderlyQuit.h"
#include "base/PathSettings.h"
#include "app/CatalogueMenu.h"
#include "support/OneInstance.h"

#include <QScreen>

#include <cstdio>

int main(int argc, char **argv)
{
    // Help and the version are answered on the console before anything
    // needs a display; the rest is read once the application has taken out
    // Qt's own options.
    QStringList arguments;
    for (int index = 1; index < argc; ++index)
        arguments.append(QString::fromLocal8Bit(argv[index]));
    const auto answered = [](const CommandLine &line) {
        std::fputs(line.output.toUtf8().constData(), line.action == CommandLine::Action::Refuse ? stderr : stdout);
        return line.exitCode();
    };
    if (const CommandLine early = CommandLine::parse(arguments);
        early.action == CommandLine::Action::ShowHelp || early.action == CommandLine::Action::ShowVersion)
        return answered(early);

    FolioApplication app(argc, argv);
    const CommandLine commandLine = CommandLine::parse(QCoreApplication::arguments().mid(1));
    if (commandLine.action != CommandLine::Action::Run)
        return answered(commandLine);
    QCoreApplication::setOrganizationName(QStringLiteral("Vantor"));
    QCoreApplication::setApplicationName(QStringLiteral("Folio"));
    PathSettings::current().setDefaults();
    QApplication::setApplicationDisplayName(QStringLiteral("Фолиоскоп"));
    FolioApplication::installRussianTranslation(app);

    MainWindow window;
    // SIGTERM, SIGINT and SIGHUP end the program as «Выход» does.
    const auto *quit = new OrderlyQuit(window);
    // One copy at a time: a later copy brings the running one forward and
    // ends before its window is shown, storing nothing.
    auto *oneInstance = new OneInstance(&window);
    oneInstance->setObjectName(QStringLiteral("oneInstance"));
    oneInstance->setInformUser(false);
    oneInstance->setRaisePriorInstance(true);
    // A catalogue named to a later copy is opened by the running one.
    oneInstance->setForwardedRequest(commandLine.catalogue);
    QObject::connect(
        oneInstance, &OneInstance::requestReceived, &window,
        [&window](const QString &file) { window.catalogueMenu().openCatalogue(file); }, Qt::QueuedConnection);
    oneInstance->activate();
    if (oneInstance->terminateRequested())
        return 0;
    window.setStartCatalogue(commandLine.catalogue);
    if (!window.initialize() || quit->isRequested())
        return 0;
    // Centred when not maximised; opened maximised.
    const QRect desktop = window.screen()->availableGeometry();
    window.move(desktop.center() - window.rect().center());
    window.showMaximized();
    return app.exec();
}
