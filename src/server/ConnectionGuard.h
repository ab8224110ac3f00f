#pragma once

#include <QElapsedTimer>
#include <QHash>
#include <QTcpServer>
#include <QTimer>

class QTcpSocket;

// The listening socket, with what a slow or hostile client may cost kept
// bounded before a byte reaches the HTTP parser: a number of open
// connections, the bytes of one request (request line and headers; the
// server takes no bodies) and the time to send it, and the time a
// connection may stay idle, sending nothing and taking nothing of its
// answers. A connection beyond a limit is answered 400 (or, beyond the
// number of connections, 503) and closed, an idle one closed, dropping
// what it has not taken; the others are never held up, as nothing here
// waits for a client.
class ConnectionGuard : public QTcpServer
{
    Q_OBJECT

public:
    struct Limits
    {
        int connections = 512;
        qint64 requestBytes = 32 * 1024;
        int requestMs = 10000; // from a request's first byte to the server taking it
        int idleMs = 30000;
    };

    explicit ConnectionGuard(const Limits &limits, QObject *parent = nullptr);
    explicit ConnectionGuard(QObject *parent = nullptr)
        : ConnectionGuard(Limits{}, parent) {}

    // The server has taken a whole request from the socket: its bytes and time count anew.
    void requestTaken(QTcpSocket *socket);
    // While a file is sent past the socket's own buffer, or a body made in
    // parts waits for its next part, the connection is not idle; it is
    // timed only while its socket holds bytes the client has not taken
    // (a file's sending keeps its own time for a client that takes nothing).
    void setStreaming(QTcpSocket *socket, bool streaming);
    int openConnections() const { return int(m_connections.size()); }

protected:
    void incomingConnection(qintptr descriptor) override;

private:
    struct Connection
    {
        qint64 bytes = 0;          // of the request being sent
        QElapsedTimer requestTime; // valid while a request is being sent
        QElapsedTimer idleTime;
        bool streaming = false;
    };

    void received(QTcpSocket *socket);
    void refuse(QTcpSocket *socket, int status);
    void checkTimes();

    Limits m_limits;
    QHash<QTcpSocket *, Connection> m_connections;
    QTimer m_clock;
};
