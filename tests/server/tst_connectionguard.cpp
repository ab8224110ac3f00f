// The listening socket's bounds on its own: a reader that takes nothing of
// an answer for the idle time loses its connection and what it was sent.

#include "TestMain.h"

#include "server/ConnectionGuard.h"

#include <QTcpSocket>
#include <QTest>

#include <memory>

namespace {

// A reader that reads at most 64 KiB, connected to a guard that ends
// connections idle for 300 ms.
struct Served
{
    static constexpr int idleMs = 300;

    ConnectionGuard guard{limits()};
    QTcpSocket reader;
    QTcpSocket *served = nullptr;

    static ConnectionGuard::Limits limits()
    {
        ConnectionGuard::Limits limits;
        limits.idleMs = idleMs;
        return limits;
    }

    bool open()
    {
        if (!guard.listen(QHostAddress::LocalHost))
            return false;
        reader.setReadBufferSize(64 * 1024);
        reader.connectToHost(QHostAddress::LocalHost, guard.serverPort());
        if (!reader.waitForConnected(5000) || !guard.waitForNewConnection(5000))
            return false;
        served = guard.nextPendingConnection();
        return served != nullptr;
    }
};

} // namespace

class TestConnectionGuard : public QObject
{
    Q_OBJECT

private slots:
    void idleConnectionsEnd_data();
    void idleConnectionsEnd();
    void streamingConnectionsEndOnlyWhenTheReaderTakesNothing_data();
    void streamingConnectionsEndOnlyWhenTheReaderTakesNothing();
};

void TestConnectionGuard::idleConnectionsEnd_data()
{
    QTest::addColumn<qsizetype>("answer"); // bytes the server writes to the reader, which reads none
    QTest::newRow("nothing sent") << qsizetype(0);
    QTest::newRow("an answer the reader never takes") << qsizetype(64 * 1024 * 1024);
}

void TestConnectionGuard::idleConnectionsEnd()
{
    QFETCH(qsizetype, answer);
    Served connection;
    QVERIFY(connection.open());
    ConnectionGuard &guard = connection.guard;
    QTcpSocket *served = connection.served;
    served->write(QByteArray(answer, 'x'));
    QTRY_COMPARE_WITH_TIMEOUT(served->state(), QAbstractSocket::UnconnectedState, 5000);
    QCOMPARE(served->bytesToWrite(), 0);
    QCOMPARE(guard.openConnections(), 0);
}

void TestConnectionGuard::streamingConnectionsEndOnlyWhenTheReaderTakesNothing_data()
{
    QTest::addColumn<qsizetype>("answer");
    QTest::addColumn<bool>("ends");
    // Its body waits for its next part: the server is slow, not the reader.
    QTest::newRow("waiting for the next part") << qsizetype(0) << false;
    QTest::newRow("a part the reader never takes") << qsizetype(64 * 1024 * 1024) << true;
}

void TestConnectionGuard::streamingConnectionsEndOnlyWhenTheReaderTakesNothing()
{
    QFETCH(qsizetype, answer);
    QFETCH(bool, ends);
    Served connection;
    QVERIFY(connection.open());
    ConnectionGuard &guard = connection.guard;
    QTcpSocket *served = connection.served;
    guard.setStreaming(served, true);
    served->write(QByteArray(answer, 'x'));
    if (ends) {
        QTRY_COMPARE_WITH_TIMEOUT(served->state(), QAbstractSocket::UnconnectedState, 5000);
        QCOMPARE(guard.openConnections(), 0);
    } else {
        QTest::qWait(5 * Served::idleMs);
        QCOMPARE(served->state(), QAbstractSocket::ConnectedState);
        // Once its body is sent, the connection is timed as any other.
        guard.setStreaming(served, false);
        QTRY_COMPARE_WITH_TIMEOUT(served->state(), QAbstractSocket::UnconnectedState, 5000);
    }
}

FOLIO_TEST_MAIN(TestConnectionGuard)
#include "tst_connectionguard.moc"
