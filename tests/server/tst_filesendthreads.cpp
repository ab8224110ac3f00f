// Files copied to connections on the sending threads: whole to a reader
// however slowly it reads, given up for a reader that takes nothing for the
// stall time or that goes, and stopped without a word when cancelled.

#include "TestMain.h"

#include "server/FileSendThreads.h"

#include <QFile>
#include <QTcpServer>
#include <QTcpSocket>
#include <QTemporaryDir>
#include <QTest>

#include <memory>

namespace {

// A connection on loopback: the server's end, which the file goes to, and the reader's.
struct Connection
{
    // The listener owns the accepted socket, so served dies with this struct. The tests declare
    // their Connection before the threads, which keeps the descriptor open until the threads are
    // gone.
    QTcpServer listener;
    std::unique_ptr<QTcpSocket> reader = std::make_unique<QTcpSocket>();
    QTcpSocket *served = nullptr;

    bool open()
    {
        if (!listener.listen(QHostAddress::LocalHost))
            return false;
        // A reader that reads little at a time: what it has not read stays in the sockets.
        reader->setReadBufferSize(64 * 1024);
        reader->connectToHost(QHostAddress::LocalHost, listener.serverPort());
        // Both waits drive the sockets directly, so no event loop has to run yet. Loopback
        // completes the connect from the listen queue, before the server accepts it.
        if (!reader->waitForConnected(5000) || !listener.waitForNewConnection(5000))
            return false;
        served = listener.nextPendingConnection();
        return served != nullptr;
    }
};

// What the callback reported. The two flags tell a copy that ended short (ended, not whole) from
// one that has reported nothing. The callback keeps a pointer to this object, so it must stay in
// place for as long as it can be called.
struct Ending
{
    bool ended = false;
    bool whole = false;
    std::function<void(bool)> callback()
    {
        return [this](bool sentWhole) {
            ended = true;
            whole = sentWhole;
        };
    }
};

} // namespace

class TestFileSendThreads : public QObject
{
    Q_OBJECT

private slots:
    void init();
    void theWholeFileToASlowReader_data();
    void theWholeFileToASlowReader();
    void aReaderThatTakesNothingLosesItsFile();
    void aReaderThatGoesEndsTheCopy();
    void aCancelledCopyEndsTheConnectionSilently();

private:
    std::unique_ptr<QFile> file(qsizetype size);

    QTemporaryDir m_folder;
    QByteArray m_bytes;
};

void TestFileSendThreads::init()
{
    QVERIFY(m_folder.isValid());
}

// Writes size bytes of counting numbers and reopens the file for reading, or returns null on
// failure. The text differs from place to place, so a part lost, repeated or swapped shows in the
// comparison. For 1000 bytes it runs "0 1 2 " up to "276 " and is cut after the "27" of 277. Each
// call replaces m_bytes.
std::unique_ptr<QFile> TestFileSendThreads::file(qsizetype size)
{
    m_bytes.clear();
    m_bytes.reserve(size);
    for (int i = 0; m_bytes.size() < size; ++i)
        m_bytes += QByteArray::number(i) + ' ';
    m_bytes.truncate(size);
    const QString name = m_folder.filePath(QStringLiteral("%1.pdf").arg(size));
    QFile written(name);
    if (!written.open(QIODevice::WriteOnly) || written.write(m_bytes) != size)
        return nullptr;
    // A successful write may still sit in QFile's buffer; closing flushes it before the second
    // handle reads.
    written.close();
    auto opened = std::make_unique<QFile>(name);
    return opened->open(QIODevice::ReadOnly) ? std::move(opened) : nullptr;
}

void TestFileSendThreads::theWholeFileToASlowReader_data()
{
    QTest::addColumn<qsizetype>("size");
    // The reading loop does not run at all here, yet the ending must still come and report a whole
    // file.
    QTest::newRow("empty") << qsizetype(0);
    QTest::newRow("small") << qsizetype(1000);
    // The odd 12345 bytes keep the size off a multiple of PartSize, so the end of the file is not
    // on a part boundary.
    QTest::newRow("more than the sockets hold, over several parts") << qsizetype(3 * FileSendThreads::PartSize + 12345);
}

void TestFileSendThreads::theWholeFileToASlowReader()
{
    QFETCH(qsizetype, size);
    Connection connection;
    QVERIFY(connection.open());
    FileSendThreads threads(2);
    Ending ending;
    auto source = file(size);
    QVERIFY(source);
    const auto transfer = threads.send(connection.served->socketDescriptor(), std::move(source), ending.callback());
    QByteArray received;
    QElapsedTimer clock;
    clock.start();
    while (received.size() < size && clock.elapsed() < 20000) {
        // The result is ignored on purpose: a timeout only means nothing new came within 50 ms,
        // while bytes buffered earlier may still be there to read.
        connection.reader->waitForReadyRead(50);
        received += connection.reader->read(16 * 1024);
    }
    QTRY_VERIFY_WITH_TIMEOUT(ending.ended, 5000);
    QVERIFY(ending.whole);
    QCOMPARE(received.size(), size);
    QVERIFY(received == m_bytes);
    // The connection stays for the answers after the file.
    QCOMPARE(connection.reader->state(), QAbstractSocket::ConnectedState);
}

void TestFileSendThreads::aReaderThatTakesNothingLosesItsFile()
{
    Connection connection;
    QVERIFY(connection.open());
    // The stall time is 300 ms here, so the 5 seconds allowed below leave ample room.
    FileSendThreads threads(1, 300);
    Ending ending;
    auto source = file(4 * FileSendThreads::PartSize);
    QVERIFY(source);
    const auto transfer = threads.send(connection.served->socketDescriptor(), std::move(source), ending.callback());
    QTRY_VERIFY_WITH_TIMEOUT(ending.ended, 5000);
    QVERIFY(!ending.whole);
}

void TestFileSendThreads::aReaderThatGoesEndsTheCopy()
{
    Connection connection;
    QVERIFY(connection.open());
    FileSendThreads threads(1);
    Ending ending;
    auto source = file(4 * FileSendThreads::PartSize);
    QVERIFY(source);
    const auto transfer = threads.send(connection.served->socketDescriptor(), std::move(source), ending.callback());
    // Bytes have arrived, so the copy is under way when the reader goes.
    QVERIFY(connection.reader->waitForReadyRead(5000));
    connection.reader->abort();
    // Long before the stall time; and a broken pipe does not end the program.
    QTRY_VERIFY_WITH_TIMEOUT(ending.ended, 5000);
    QVERIFY(!ending.whole);
}

void TestFileSendThreads::aCancelledCopyEndsTheConnectionSilently()
{
    Connection connection;
    QVERIFY(connection.open());
    FileSendThreads threads(1);
    Ending ending;
    auto source = file(4 * FileSendThreads::PartSize);
    QVERIFY(source);
    const auto transfer = threads.send(connection.served->socketDescriptor(), std::move(source), ending.callback());
    QVERIFY(connection.reader->waitForReadyRead(5000));
    FileSendThreads::cancel(transfer);
    // Without a limit the reader drains what was already sent and reaches the end of the stream.
    // With 64 KiB it would stop at a full buffer and might not notice the close.
    connection.reader->setReadBufferSize(0);
    QTRY_COMPARE_WITH_TIMEOUT(connection.reader->state(), QAbstractSocket::UnconnectedState, 5000);
    // The event loop runs a little longer, so that a late callback would still be caught.
    QTest::qWait(100);
    QVERIFY(!ending.ended);
}

FOLIO_TEST_MAIN(TestFileSendThreads)
#include "tst_filesendthreads.moc"
