#pragma once

#include <QByteArray>
#include <QProcessEnvironment>
#include <QStringList>

// folioscope-catalogue (beside the test) run as the maintainers run it,
// with its catalogue cache in a folder of the test instead of the user's.
namespace CatalogueTool {

struct Run
{
    int exitCode = -1; // -1 when it did not end normally
    QByteArray out;
    QByteArray err;
};

QString program();
QProcessEnvironment environment(const QString &cacheFolder);
Run run(const QStringList &arguments, const QString &cacheFolder);

} // namespace CatalogueTool
