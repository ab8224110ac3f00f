/*
 * Starts the catalogue server and runs it until the event loop ends. The command line is parsed
 * first, and only the Run action goes on to find and open the catalogue, start the full-text
 * index, load the passwords and listen. CatalogueSources gathers the paths on the way and goes to
 * the server once the index step has filled in its part. A catalogue, password file or address
 * that fails ends the program with code 1, while a failing index costs only the full-text search.
 */
#include "server/CatalogueServer.h"
#include "server/ServerOptions.h"
#include "server/ShutdownSignals.h"

#include "base/PathSettings.h"
#include "base/SettingsStore.h"
#include "catalogue/CatalogueConnection.h"
#include "fulltext/FullTextCatalogue.h"

#include <QCoreApplication>
#include <QFileInfo>

#include <cstdio>

namespace {

int fail(const QString &message)
{
    std::fprintf(stderr, "folioscope-server: %s\n", message.toUtf8().constData());
    return 1;
}

// The catalogue and the PDF folder as the window finds them: the machine's
// settings, else beside the program; a catalogue named on the command line
// with the folder PDF beside it.
void findCatalogue(const QString &named)
{
    // Later sources override earlier ones: the defaults, then the stored settings, then the named
    // catalogue. An empty stored value is passed over, so it cannot blank a default.
    PathSettings &paths = PathSettings::current();
    paths.setDefaults();
    if (SettingsStore::keyExists(SettingsStore::Scope::Machine)) {
        if (const auto pdf = SettingsStore::stored(Settings::PDFPath); pdf && !pdf->isEmpty())
            paths.pdfFolder = *pdf;
        if (const auto db = SettingsStore::stored(Settings::DBFile); db && !db->isEmpty())
            paths.databaseFile = *db;
    }
    if (!named.isEmpty())
        paths.useCatalogue(QFileInfo(named).absoluteFilePath());
}

} // namespace

int main(int argc, char **argv)
{
    QCoreApplication app(argc, argv);
    QCoreApplication::setOrganizationName(QStringLiteral("Vantor"));
    QCoreApplication::setApplicationName(QStringLiteral("Folio"));

    const ServerOptions options = ServerOptions::parse(QCoreApplication::arguments().mid(1));
    if (options.action != ServerOptions::Action::Run) {
        std::fputs(options.output.toUtf8().constData(), options.action == ServerOptions::Action::Refuse ? stderr : stdout);
        return options.exitCode();
    }
    // Must come after app is created, because the notifier is attached to the application
    // instance.
    ShutdownSignals::quitOnTermination();

    findCatalogue(options.catalogue);
    const PathSettings &paths = PathSettings::current();
    CatalogueConnection catalogue;
    catalogue.setDatabaseFile(paths.databaseFile);
    try {
        catalogue.open();
    } catch (const CatalogueError &error) {
        return fail(error.message());
    }

    CatalogueSources sources{paths.databaseFile, paths.pdfFolder, QString(), FullTextIndex::Access::ReadOnly};
    // The same index as the window's: the prebuilt one beside the catalogue,
    // else the own one in the cache, brought up to date in the background.
    FullTextCatalogue fullText;
    // If start() throws, sources keeps the empty full-text file name and the ReadOnly access it
    // was built with, and the program goes on.
    try {
        fullText.start(catalogue, paths.databaseFile, paths.pdfFolder);
        sources.fullTextFile = fullText.file();
        sources.fullTextAccess = fullText.isPrebuilt() ? FullTextIndex::Access::Shipped : FullTextIndex::Access::ReadOnly;
    } catch (const CatalogueError &error) {
        std::fprintf(stderr, "folioscope-server: поиск в тексте документов недоступен: %s\n",
                     error.message().toUtf8().constData());
    }

    // Stays null when no password file is named. A named file that cannot be loaded ends the
    // program instead of leaving this null.
    std::shared_ptr<const PasswordFile> passwords;
    if (!options.passwordFile.isEmpty()) {
        try {
            passwords = std::make_shared<const PasswordFile>(options.passwordFile);
        } catch (const std::exception &error) {
            return fail(QString::fromUtf8(error.what()));
        }
    }

    CatalogueServer server(sources);
    server.setPasswordFile(passwords);
    QString error;
    const quint16 port = server.listenOn(options.address, options.port, &error);
    if (port == 0)
        return fail(QStringLiteral("не удалось открыть %1: %2")
                        .arg(ServerOptions::addressUrl(options.address, options.port), error));
    std::printf("Фолиоскоп: %s\n", ServerOptions::addressUrl(options.address, port).toUtf8().constData());
    // Output to a pipe or file is buffered, so without the flush a reader waiting for the address
    // could get it only at exit.
    std::fflush(stdout);
    const int code = app.exec();
    fullText.cancel();
    return code;
}
