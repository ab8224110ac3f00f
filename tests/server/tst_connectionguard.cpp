// The listening socket's bounds on its own: a reader that takes nothing of
// an answer for the idle time loses its connection and what it was sent.

#include "TestMain.h"

#include "server/ConnectionGuard.h"

#include <QTcpSocket>
#include <QTest>

#include <memory>

class TestConnectionGuard : public QObject
{
    Q_OBJECT

private slots:
    void idleConnectionsEnd_data();
    void idleConnectionsEnd();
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
    ConnectionGuard::Limits limits;
    limits.idleMs = 300;
    ConnectionGuard guard(limits);
    QVERIFY(guard.listen(QHostAddress::LocalHost));
    QTcpSocket reader;
    reader.setReadBufferSize(64 * 1024);
    reader.connectToHost(QHostAddress::LocalHost, guard.serverPort());
    QVERIFY(reader.waitForConnected(5000));
    QVERIFY(guard.waitForNewConnection(5000));
    QTcpSocket *served = guard.nextPendingConnection();
    QVERIFY(served);
    served->write(QByteArray(answer, 'x'));
    QTRY_COMPARE_WITH_TIMEOUT(served->state(), QAbstractSocket::UnconnectedState, 5000);
    QCOMPARE(served->bytesToWrite(), 0);
    QCOMPARE(guard.openConnections(), 0);
}

FOLIO_TEST_MAIN(TestConnectionGuard)
#include "tst_connectionguard.moc"
