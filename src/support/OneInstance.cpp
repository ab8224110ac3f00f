#include "support/OneInstance.h"

#include "widgets/GeneralErrorReport.h"
#include "widgets/MessageBoxes.h"

#include <QApplication>
#include <QDir>
#include <QFileInfo>
#include <QLocalServer>
#include <QLocalSocket>
#include <QLockFile>
#include <QStandardPaths>
#include <QWidget>

namespace {

const QByteArray RaiseRequest = QByteArrayLiteral("raise\n");
// A text handed over: this prefix, the text in UTF-8, a line end.
const QByteArray ForwardPrefix = QByteArrayLiteral("request ");
constexpr int SocketTimeoutMs = 2000;

QWidget *requireOwner(QWidget *owner)
{
    if (!owner)
        throw std::invalid_argument("OneInstance needs an owner");
    for (const QObject *child : owner->children()) {
        if (qobject_cast<const OneInstance *>(child))
            throw std::runtime_error(("OneInstance component duplicated in " + owner->objectName()).toStdString());
    }
    return owner;
}

QString lockErrorText(QLockFile::LockError error)
{
    switch (error) {
    case QLockFile::PermissionError:
        return QStringLiteral("the lock file cannot be created in the runtime folder");
    case QLockFile::UnknownError:
        return QStringLiteral("the lock file cannot be written");
    default:
        return QString();
    }
}

void restoreAndRaise(QWidget *window)
{
    if (window->isMinimized())
        window->setWindowState(window->windowState() & ~Qt::WindowMinimized);
    if (!window->isVisible())
        return;
    window->raise();
    window->activateWindow();
}

} // namespace

OneInstance::OneInstance(QWidget *owner)
    : QObject(requireOwner(owner)), m_window(owner)
{
}

OneInstance::~OneInstance()
{
    if (m_owner)
        closeOwnMutex();
    else if (m_loaded)
        ActivatePriorInstance();
}

QString OneInstance::markerName()
{
    return QFileInfo(QCoreApplication::applicationFilePath()).fileName();
}

QString OneInstance::markerPath(const QString &suffix) const
{
    // The runtime folder is the user's own, so copies of other users are not seen.
    QString folder = QStandardPaths::writableLocation(QStandardPaths::RuntimeLocation);
    if (folder.isEmpty())
        folder = QDir::tempPath();
    return folder + QLatin1Char('/') + markerName() + suffix;
}

void OneInstance::activate()
{
    if (m_loaded)
        return;
    m_loaded = true;
    if (!mutexExists()) {
        createOwnMutex();
        m_owner = true;
        return;
    }
    m_owner = false;
    emit applicationExists(this);
    if (m_terminate) {
        if (m_informUser)
            reportError(QStringLiteral("Another instance of this application appears to be running. You must \r\n"
                                       "close any previous instances before continuing. "));
        m_terminateRequested = true;
    } else if (m_informUser) {
        MessageBoxes::warning(m_window, QStringLiteral("Another instance of this application appears to be running!"));
    }
}

// Taking the lock is the test and the creation in one step, so two copies
// started at the same moment cannot both pass. A lock left by a copy that
// died counts as free.
bool OneInstance::mutexExists()
{
    auto lock = std::make_unique<QLockFile>(markerPath(QStringLiteral(".lock")));
    lock->setStaleLockTime(0);
    if (lock->tryLock(0)) {
        m_lock = std::move(lock);
        return false;
    }
    if (lock->error() != QLockFile::LockFailedError) {
        reportFailure(QStringLiteral("Unable to verify that Mutex already exists!"), lockErrorText(lock->error()));
    }
    return true;
}

void OneInstance::createOwnMutex()
{
    m_server = new QLocalServer(this);
    m_server->setSocketOptions(QLocalServer::UserAccessOption);
    const QString name = markerPath(QStringLiteral(".socket"));
    // A socket left by a copy that died: the lock is ours, so it is stale.
    QLocalServer::removeServer(name);
    if (!m_server->listen(name)) {
        reportFailure(QStringLiteral("Unable to create Mutex!"), m_server->errorString());
        return;
    }
    connect(m_server, &QLocalServer::newConnection, this, [this] {
        while (QLocalSocket *socket = m_server->nextPendingConnection()) {
            auto readRequest = [this, socket] {
                while (socket->canReadLine()) {
                    const QByteArray line = socket->readLine();
                    if (line == RaiseRequest)
                        raiseOwnerWindow();
                    else if (line.startsWith(ForwardPrefix) && line.endsWith('\n'))
                        emit requestReceived(QString::fromUtf8(line.mid(ForwardPrefix.size()).chopped(1)));
                }
            };
            connect(socket, &QLocalSocket::disconnected, socket, &QObject::deleteLater);
            connect(socket, &QLocalSocket::readyRead, this, readRequest);
            readRequest(); // the request may have come with the connection
        }
    });
}

void OneInstance::closeOwnMutex()
{
    if (m_server)
        m_server->close();
    m_lock->unlock();
    if (QFileInfo::exists(m_lock->fileName()))
        reportFailure(QStringLiteral("Unable to close Mutex!"),
                      QStringLiteral("the lock file %1 cannot be removed").arg(m_lock->fileName()));
}

void OneInstance::ActivatePriorInstance()
{
    if (!m_raisePriorInstance)
        return;
    QLocalSocket socket;
    socket.connectToServer(markerPath(QStringLiteral(".socket")));
    if (!socket.waitForConnected(SocketTimeoutMs))
        return; // the first copy has ended in the meantime
    socket.write(RaiseRequest);
    QString forwarded = m_forwardedRequest;
    forwarded.remove(QLatin1Char('\n'));
    if (!forwarded.isEmpty())
        socket.write(ForwardPrefix + forwarded.toUtf8() + '\n');
    socket.waitForBytesWritten(SocketTimeoutMs);
    socket.disconnectFromServer();
    if (socket.state() != QLocalSocket::UnconnectedState)
        socket.waitForDisconnected(SocketTimeoutMs);
}

// The window the user last worked in comes to the front: the main window,
// or the dialog open over it.
void OneInstance::raiseOwnerWindow()
{
    restoreAndRaise(m_window->window());
    if (QWidget *modal = QApplication::activeModalWidget(); modal && modal != m_window->window())
        restoreAndRaise(modal);
}

void OneInstance::reportError(const QString &text)
{
    GeneralErrorReport::report(OneInstanceError(text));
}

void OneInstance::reportFailure(const QString &failure, const QString &message)
{
    reportError(failure + QStringLiteral(" An Exception was raised ") + QStringLiteral("with the message : ") + message);
}
