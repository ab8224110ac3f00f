#pragma once

#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QProcess>
#include <QProcessEnvironment>
#include <QTemporaryDir>

// A private home for runs of the built program as real processes: its own
// settings, cache and runtime folders, and the offscreen platform.
class ProgramHome
{
public:
    ProgramHome()
    {
        for (const char *folder : {"home", "config", "config-dirs", "data", "cache", "run"})
            m_ready = QDir(m_dir.path()).mkdir(QLatin1String(folder)) && m_ready;
        m_ready = QFile::setPermissions(path(QStringLiteral("run")),
                                        QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner)
            && m_ready;
        environment = QProcessEnvironment::systemEnvironment();
        environment.insert(QStringLiteral("QT_QPA_PLATFORM"), QStringLiteral("offscreen"));
        environment.insert(QStringLiteral("HOME"), path(QStringLiteral("home")));
        environment.insert(QStringLiteral("XDG_CONFIG_HOME"), path(QStringLiteral("config")));
        environment.insert(QStringLiteral("XDG_CONFIG_DIRS"), path(QStringLiteral("config-dirs")));
        environment.insert(QStringLiteral("XDG_DATA_HOME"), path(QStringLiteral("data")));
        environment.insert(QStringLiteral("XDG_CACHE_HOME"), path(QStringLiteral("cache")));
        environment.insert(QStringLiteral("XDG_RUNTIME_DIR"), path(QStringLiteral("run")));
    }

    bool isReady() const { return m_ready && QFileInfo(program()).isExecutable(); }
    QString path(const QString &name) const { return m_dir.filePath(name); }
    // The user's settings file of the program.
    QString settingsFile() const { return path(QStringLiteral("config/Vantor/Folio.conf")); }
    static QString program() { return QCoreApplication::applicationDirPath() + QStringLiteral("/folioscope"); }

    static QByteArray contents(const QString &name)
    {
        QFile file(name);
        return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
    }

    QProcessEnvironment environment;

private:
    QTemporaryDir m_dir;
    bool m_ready = true;
};

// One run of the program in a private home; killed when the test is done with it.
struct ProgramRun
{
    explicit ProgramRun(const ProgramHome &home, const QStringList &arguments = {})
    {
        process.setProcessEnvironment(home.environment);
        process.setProcessChannelMode(QProcess::ForwardedChannels);
        process.start(ProgramHome::program(), arguments);
    }

    ~ProgramRun()
    {
        if (process.state() != QProcess::NotRunning) {
            process.kill();
            process.waitForFinished(20000);
        }
    }

    // It has not ended within a moment.
    bool runsOn() { return !process.waitForFinished(1500) && process.state() == QProcess::Running; }

    QProcess process;
};
