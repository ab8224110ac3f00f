#pragma once

#include <QObject>
#include <QString>

#include <memory>
#include <stdexcept>

class QLocalServer;
class QLockFile;
class QWidget;

// Carries the guard's own error texts to the general error report.
class OneInstanceError : public std::runtime_error
{
public:
    explicit OneInstanceError(const QString &message)
        : std::runtime_error(message.toStdString()) {}
};

// The single-instance guard of the main window. The first copy of the
// program holds a lock file and listens on a local socket, both named after
// the executable's file name in the user's runtime folder; a later copy
// finds the lock held, asks to end and, when it is destroyed, asks the first
// copy over the socket to bring its window (or its open dialog) forward.
//
// A later copy may hand the first one a text as well (the catalogue file
// named on its command line), which the first copy gives out as
// requestReceived after bringing its window forward.
//
// Use: create it on the main window once its components exist, set the
// properties, connect applicationExists if wanted, then call activate(). When
// terminateRequested() is true afterwards, the program ends without showing
// or storing anything.
class OneInstance : public QObject
{
    Q_OBJECT
    Q_PROPERTY(bool terminate READ terminate WRITE setTerminate)
    Q_PROPERTY(bool informUser READ informUser WRITE setInformUser)
    Q_PROPERTY(bool raisePriorInstance READ raisePriorInstance WRITE setRaisePriorInstance)

public:
    // Throws std::runtime_error when the owner already holds a guard.
    explicit OneInstance(QWidget *owner);
    ~OneInstance() override;

    bool terminate() const { return m_terminate; }
    void setTerminate(bool on) { m_terminate = on; }
    bool informUser() const { return m_informUser; }
    void setInformUser(bool on) { m_informUser = on; }
    bool raisePriorInstance() const { return m_raisePriorInstance; }
    void setRaisePriorInstance(bool on) { m_raisePriorInstance = on; }

    // In a later copy: a text for the first copy, sent with the request to
    // come forward. One line; empty sends none.
    void setForwardedRequest(const QString &text) { m_forwardedRequest = text; }

    // The single-instance test; runs once.
    void activate();

    // True only in the copy that holds the marker.
    bool isFirstInstance() const { return m_owner; }
    // A later copy with terminate on has asked the program to end.
    bool terminateRequested() const { return m_terminateRequested; }

    // The marker's name: the running executable's file name.
    static QString markerName();

signals:
    // In a later copy, as soon as the other copy has been detected.
    void applicationExists(OneInstance *sender);
    // In the first copy: the text a later copy has handed over.
    void requestReceived(const QString &text);

private:
    bool mutexExists();
    void createOwnMutex();
    void closeOwnMutex();
    void ActivatePriorInstance();
    void reportError(const QString &text);
    void reportFailure(const QString &failure, const QString &message);
    void raiseOwnerWindow();

    QString markerPath(const QString &suffix) const;

    QWidget *m_window;
    bool m_terminate = true;
    bool m_informUser = false;
    bool m_raisePriorInstance = false;
    QString m_forwardedRequest;
    bool m_loaded = false;
    bool m_owner = false;
    bool m_terminateRequested = false;
    std::unique_ptr<QLockFile> m_lock;
    QLocalServer *m_server = nullptr;
};
