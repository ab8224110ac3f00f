/*
 * Runs the catalogue program as a child process with its own cache folder and collects its exit
 * code and output.
 */
#include "CatalogueTool.h"

#include <QCoreApplication>
#include <QProcess>

namespace CatalogueTool {

QString program()
{
    return QCoreApplication::applicationDirPath() + QStringLiteral("/folioscope-catalogue");
}

QProcessEnvironment environment(const QString &cacheFolder)
{
    QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
    environment.insert(QStringLiteral("XDG_CACHE_HOME"), cacheFolder);
    return environment;
}

Run run(const QStringList &arguments, const QString &cacheFolder)
{
    QProcess process;
    process.setProcessEnvironment(environment(cacheFolder));
    process.start(program(), arguments);
    Run result;
    // A failed start, a crash or a run longer than 300 s leaves exitCode at -1 and both outputs
    // empty; the QProcess destructor kills a process still running.
    if (!process.waitForFinished(300000) || process.exitStatus() != QProcess::NormalExit)
        return result;
    result.exitCode = process.exitCode();
    result.out = process.readAllStandardOutput();
    result.err = process.readAllStandardError();
    return result;
}

} // namespace CatalogueTool
