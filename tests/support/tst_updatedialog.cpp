/*
 * Runs the update check and its dialog against a small HTTP server inside the test process, so
 * that the test decides the status, body and timing of each reply. init() starts the server and
 * stores its address in the machine settings, from which the checks take it. A test sets
 * m_server->answer, starts a check directly or by showing the dialog, and then looks at the
 * outcome, the requests received and the connections still open. The server lives in the test's
 * own thread, so it accepts and answers only while the test runs the event loop, usually through a
 * wait.
 */
#include "OpenedLinks.h"
#include "TestEnvironment.h"

#include "base/SettingsStore.h"
#include "support/FolderAnimation.h"
#include "support/ServiceAddresses.h"
#include "support/UpdateDialog.h"

#include <QLabel>
#include <QMetaEnum>
#include <QMessageBox>
#include <QPushButton>
#include <QSignalSpy>
#include <QTcpServer>
#include <QTcpSocket>
#include <QTemporaryFile>
#include <QTest>
#include "TestMain.h"
#include <QTimer>

#include <memory>

namespace {

// What the test server answers: a status, then the body in pieces with a
// pause between them. With a length, the connection is kept open (only the
// client can close it); without one, the server ends the body by closing.
struct Answer
{
    int status = 200;
    QList<QByteArray> pieces;
    bool withLength = true;
    bool silent = false; // reads the request and never answers
    int pauseMs = 300;
};

// A real HTTP server on 127.0.0.1 that counts the connections still open.
class TestServer : public QObject
{
    Q_OBJECT

public:
    TestServer()
    {
        // Port 0 lets the system pick a free port, so test programs running side by side do not
        // collide. base() can name the port only after listen() has worked.
        if (!m_server.listen(QHostAddress::LocalHost, 0))
            qFatal("cannot listen: %s", qPrintable(m_server.errorString()));
        connect(&m_server, &QTcpServer::newConnection, this, &TestServer::accept);
    }

    QString base() const { return QStringLiteral("http://127.0.0.1:%1").arg(m_server.serverPort()); }

    // Read when a request is complete, so it must be set before the check it is meant for and may
    // be changed between two checks.
    Answer answer;
    QList<QByteArray> requests;
    // Falls only when a socket reports its disconnection, which needs the event loop. The tests
    // therefore wait for 0 instead of reading it once.
    int openConnections = 0;

private:
    void accept()
    {
        while (QTcpSocket *socket = m_server.nextPendingConnection()) {
            ++openConnections;
            // A buffer of its own for each connection, kept alive by the lambda that fills it.
            auto request = std::make_shared<QByteArray>();
            connect(socket, &QTcpSocket::disconnected, this, [this, socket] {
                --openConnections;
                socket->deleteLater();
            });
            connect(socket, &QTcpSocket::readyRead, this, [this, socket, request] {
                *request += socket->readAll();
                // The headers may arrive in several reads, so nothing is answered before the blank
                // line that ends them. A GET request has no body to wait for.
                if (!request->contains("\r\n\r\n"))
                    return;
                requests << *request;
                // Lets a further request on the same connection be recorded by itself instead of
                // being added to the previous one.
                request->clear();
                respond(socket);
            });
        }
    }

    void respond(QTcpSocket *socket)
    {
        if (answer.silent)
            return;
        QByteArray body;
        for (const QByteArray &piece : answer.pieces)
            body += piece;
        QByteArray head = "HTTP/1.1 " + QByteArray::number(answer.status) + " Status\r\n"
                                                                            "Content-Type: text/plain\r\n";
        head += answer.withLength ? "Content-Length: " + QByteArray::number(body.size()) + "\r\n" : "Connection: close\r\n";
        // value() gives an empty piece where the list has none, so an answer without pieces still
        // sends its headers, with a length of 0.
        socket->write(head + "\r\n" + answer.pieces.value(0));
        // A client that gives up closes the connection, and the socket is deleted while timers are
        // still pending. The guarded pointer is null by then, and the remaining pieces are
        // dropped.
        QPointer<QTcpSocket> guarded(socket);
        const bool closeAtEnd = !answer.withLength;
        // Piece i goes out i pauses after the headers. With `1.1`, `.0` and `.6` ended by closing,
        // `1.1` is sent at once, `.0` at 300 ms and `.6` at 600 ms; at 900 ms an extra round with
        // an empty piece closes the connection. With a length the extra round is left out. The
        // close hangs on this loop, so a body that ends by closing needs at least one piece.
        for (qsizetype i = 1; i <= answer.pieces.size(); ++i) {
            const QByteArray piece = answer.pieces.value(i);
            const bool last = i == answer.pieces.size();
            if (i < answer.pieces.size() || closeAtEnd) {
                QTimer::singleShot(answer.pauseMs * int(i), this, [guarded, piece, last, closeAtEnd] {
                    if (!guarded)
                        return;
                    guarded->write(piece);
                    if (last && closeAtEnd)
                        guarded->disconnectFromHost();
                });
            }
        }
    }

    QTcpServer m_server;
};

void setUpdateServer(const QString &base)
{
    SettingsStore::Writer writer(SettingsStore::Scope::Machine);
    writer.write(Settings::UpdateServer, base);
    QCOMPARE(writer.commit(), SettingsStore::WriteResult::Stored);
}

Answer body(const QList<QByteArray> &pieces, int status = 200)
{
    Answer answer;
    answer.status = status;
    answer.pieces = pieces;
    return answer;
}

using Outcome = UpdateCheck::Outcome;

// Names make a failed comparison readable, and they let runCheck() return messages of its own,
// such as `no end`, in place of an outcome.
QString nameOf(Outcome outcome)
{
    return QString::fromLatin1(QMetaEnum::fromType<Outcome>().valueToKey(int(outcome)));
}

} // namespace

// Lets an Answer travel through a test data column. The macro specialises a Qt template, so it has
// to stand outside the unnamed namespace.
Q_DECLARE_METATYPE(Answer)

class tst_updatedialog : public QObject
{
    Q_OBJECT

private slots:
    void init();
    void cleanup();
    void outcomes_data();
    void outcomes();
    void requestAsksTheServerItself();
    void unreachableServer();
    void programWithoutVersion();
    void cancelDuringSlowReply();
    void addresses_data();
    void addresses();
    void dialogAtFirst();
    void dialogStates_data();
    void dialogStates();
    void closeDuringCheck_data();
    void closeDuringCheck();
    void downloadPageOpensAndCloses();
    void checksOncePerShowing();

private:
    QString runCheck(UpdateCheck &check);

    std::unique_ptr<ScopedSettings> m_settings;
    std::unique_ptr<TestServer> m_server;
    std::unique_ptr<OpenedLinks> m_opened;
};

void tst_updatedialog::init()
{
    m_settings = std::make_unique<ScopedSettings>();
    // The server must be listening before its address can be stored in the next line. cleanup()
    // takes everything down in the opposite order.
    m_server = std::make_unique<TestServer>();
    setUpdateServer(m_server->base());
    m_opened = std::make_unique<OpenedLinks>();
}

void tst_updatedialog::cleanup()
{
    m_opened.reset();
    m_server.reset();
    m_settings.reset();
}

// The outcome's name; and every connection that the check opened is closed when it ends.
QString tst_updatedialog::runCheck(UpdateCheck &check)
{
    QSignalSpy finished(&check, &UpdateCheck::finished);
    check.checkForUpdate();
    // wait() counts only signals sent after it starts. finished() must therefore come through the
    // event loop, even for a check that fails early; one sent inside checkForUpdate() would be
    // reported as `no end`.
    if (!finished.wait(15000))
        return QStringLiteral("no end");
    // For an answer with a length the server does not close the connection, so reaching 0 shows
    // that the client dropped it instead of keeping it for reuse.
    if (!QTest::qWaitFor([this] { return m_server->openConnections == 0; }))
        return QStringLiteral("connections left open");
    return nameOf(finished.first().first().value<Outcome>());
}

void tst_updatedialog::outcomes_data()
{
    QTest::addColumn<Answer>("answer");
    QTest::addColumn<Outcome>("outcome");
    QTest::newRow("the same version") << body({"1.1.0.6"}) << Outcome::SameVersion;
    QTest::newRow("a later version") << body({"1.1.0.7"}) << Outcome::NewVersion;
    QTest::newRow("an earlier version") << body({"1.0.0.0"}) << Outcome::NewVersion;
    QTest::newRow("the same with a line break") << body({"1.1.0.6\r\n"}) << Outcome::NewVersion;
    QTest::newRow("the same with a blank") << body({"1.1.0.6 "}) << Outcome::NewVersion;
    QTest::newRow("split into two writes") << body({"1.1.", "0.6"}) << Outcome::SameVersion;
    Answer closing = body({"1.1", ".0", ".6"});
    closing.withLength = false;
    QTest::newRow("three writes, ended by closing") << closing << Outcome::SameVersion;
    // The limit lies at 1024 bytes: a body of that size is still compared, while 1000 + 25 = 1025
    // bytes fail, although neither piece is too long by itself.
    QTest::newRow("a body of 1 KiB") << body({QByteArray(1024, '1')}) << Outcome::NewVersion;
    QTest::newRow("a body over 1 KiB") << body({QByteArray(1000, '1'), QByteArray(25, '1')}) << Outcome::Failed;
    QTest::newRow("an empty body") << body({}) << Outcome::Failed;
    // The body here would give SameVersion, so the failure can only come from the status. The same
    // holds for the rows with 500 and 203.
    QTest::newRow("not found") << body({"1.1.0.6"}, 404) << Outcome::Failed;
    QTest::newRow("server error") << body({"1.1.0.6"}, 500) << Outcome::Failed;
    QTest::newRow("no content") << body({}, 204) << Outcome::Failed;
    QTest::newRow("a status other than exactly 200") << body({"1.1.0.6"}, 203) << Outcome::Failed;
}

void tst_updatedialog::outcomes()
{
    QFETCH(Answer, answer);
    QFETCH(Outcome, outcome);
    m_server->answer = answer;
    UpdateCheck check;
    QCOMPARE(runCheck(check), nameOf(outcome));
    // Holds for the failing rows too: a check asks once and does not retry.
    QCOMPARE(m_server->requests.size(), 1);
    QVERIFY(!check.isRunning());
}

void tst_updatedialog::requestAsksTheServerItself()
{
    // The stored address now ends in a slash, and the request line below must still have a single
    // one before `scrinia`. The header texts begin and end with a line break so that they match
    // whole header lines.
    setUpdateServer(m_server->base() + QLatin1Char('/'));
    m_server->answer = body({"1.1.0.6"});
    UpdateCheck check;
    QCOMPARE(runCheck(check), QStringLiteral("SameVersion"));
    const QByteArray request = m_server->requests.value(0);
    QVERIFY2(request.startsWith("GET /scrinia/download/version.txt HTTP/1.1\r\n"), request.constData());
    QVERIFY2(request.contains("\r\nUser-Agent: Folioscope\r\n"), request.constData());
    QVERIFY2(request.contains("\r\nCache-Control: no-cache\r\n"), request.constData());
    QVERIFY2(request.contains("\r\nPragma: no-cache\r\n"), request.constData());

    // A second check asks again rather than reusing anything.
    QCOMPARE(runCheck(check), QStringLiteral("SameVersion"));
    QCOMPARE(m_server->requests.size(), 2);
}

void tst_updatedialog::unreachableServer()
{
    // Listening and closing again yields a port on which nothing listens any more, so the
    // connection is refused at once and the test need not wait for a timeout.
    QTcpServer closed;
    QVERIFY(closed.listen(QHostAddress::LocalHost, 0));
    const quint16 port = closed.serverPort();
    closed.close();
    setUpdateServer(QStringLiteral("http://127.0.0.1:%1").arg(port));
    UpdateCheck check;
    QCOMPARE(runCheck(check), QStringLiteral("Failed"));

    // An address that is no web address must also end the check through finished(). The empty
    // request list then shows that neither check fell back on the server set by init().
    setUpdateServer(QStringLiteral("file:///etc"));
    QCOMPARE(runCheck(check), QStringLiteral("Failed"));
    QVERIFY(m_server->requests.isEmpty());
}

void tst_updatedialog::programWithoutVersion()
{
    QTemporaryFile program;
    QVERIFY(program.open());
    program.write("no version here");
    program.close();
    // The server's reply is in order, so the failure has to come from the program file, which
    // holds no version.
    m_server->answer = body({"1.1.0.6"});
    UpdateCheck check(program.fileName());
    QCOMPARE(runCheck(check), QStringLiteral("Failed"));
}

void tst_updatedialog::cancelDuringSlowReply()
{
    m_server->answer.silent = true;
    UpdateCheck check;
    QSignalSpy finished(&check, &UpdateCheck::finished);
    check.checkForUpdate();
    // Cancelling only after the request has arrived makes sure that the check is stopped in the
    // middle of waiting for a reply.
    QTRY_COMPARE(m_server->requests.size(), 1);
    check.cancel();
    QVERIFY(!check.isRunning());
    // The check counts as stopped at once, but its signal has to come later, through the event
    // loop; one sent inside cancel() would not be counted by this wait.
    QVERIFY(finished.wait());
    QCOMPARE(finished.first().first().value<Outcome>(), Outcome::Cancelled);
    QTRY_COMPARE(m_server->openConnections, 0);
    // Leaves time for a second finished() from the aborted reply, which the count below would
    // show.
    QTest::qWait(100);
    QCOMPARE(finished.size(), 1);
}

// A trailing slash is absorbed, a port is kept and a missing scheme becomes http. Any other scheme
// in the table, like an empty setting, must give an empty URL, which toString() turns into an
// empty text.
void tst_updatedialog::addresses_data()
{
    QTest::addColumn<QString>("server");
    QTest::addColumn<QString>("versionFile");
    QTest::addColumn<QString>("downloadPage");
    QTest::newRow("plain") << "http://update.example"
                           << "http://update.example/scrinia/download/version.txt"
                           << "http://update.example/scrinia/download.asp";
    QTest::newRow("https, trailing slash") << "https://update.example:8443/"
                                           << "https://update.example:8443/scrinia/download/version.txt"
                                           << "https://update.example:8443/scrinia/download.asp";
    QTest::newRow("a local file") << "file:///srv"
                                  << ""
                                  << "";
    QTest::newRow("no scheme: http") << "update.example"
                                     << "http://update.example/scrinia/download/version.txt"
                                     << "http://update.example/scrinia/download.asp";
    QTest::newRow("another scheme") << "ftp://update.example"
                                    << ""
                                    << "";
    QTest::newRow("empty") << ""
                           << ""
                           << "";
}

void tst_updatedialog::addresses()
{
    QFETCH(QString, server);
    QFETCH(QString, versionFile);
    QFETCH(QString, downloadPage);
    setUpdateServer(server);
    QCOMPARE(ServiceAddresses::versionFileUrl().toString(), versionFile);
    QCOMPARE(ServiceAddresses::downloadPageUrl().toString(), downloadPage);
}

void tst_updatedialog::dialogAtFirst()
{
    UpdateDialog dialog(nullptr);
    QCOMPARE(dialog.windowTitle(), QStringLiteral("Проверка обновлений"));
    QCOMPARE(dialog.size(), QSize(402, 112));
    // Equal smallest and largest sizes mean that the user cannot resize the dialog.
    QCOMPARE(dialog.minimumSize(), dialog.maximumSize());
    QCOMPARE(dialog.findChild<QLabel *>("siteLink")->text(), UpdateDialog::CheckingText);
    QCOMPARE(dialog.findChild<QPushButton *>("cancelButton")->text(), QStringLiteral("Закрыть"));
    QCOMPARE(dialog.findChild<QPushButton *>("loadButton")->text(), QStringLiteral("Перейти на страницу загрузки"));
    QVERIFY(!dialog.findChild<QPushButton *>("loadButton")->isEnabled());
    QVERIFY(dialog.findChild<FolderAnimation *>("folderAnimation")->isPlaying());
    QVERIFY(m_server->requests.isEmpty()); // nothing is asked before the dialog is shown
}

void tst_updatedialog::dialogStates_data()
{
    QTest::addColumn<Answer>("answer");
    QTest::addColumn<QString>("text");
    QTest::addColumn<bool>("loadEnabled");
    QTest::addColumn<bool>("errorBox");
    QTest::newRow("the same version") << body({"1.1.0.6"}) << UpdateDialog::LatestVersionText << false << false;
    QTest::newRow("another version") << body({"1.1.0.7"}) << UpdateDialog::NewVersionText << true << false;
    // The body names another version, yet the label must end as for the latest one and the load
    // button stay disabled: under status 404 the body counts for nothing, and only the box tells
    // of the error.
    QTest::newRow("not found") << body({"1.1.0.7"}, 404) << UpdateDialog::LatestVersionText << false << true;
}

void tst_updatedialog::dialogStates()
{
    QFETCH(Answer, answer);
    QFETCH(QString, text);
    QFETCH(bool, loadEnabled);
    QFETCH(bool, errorBox);
    m_server->answer = answer;
    UpdateDialog dialog(nullptr);
    auto *label = dialog.findChild<QLabel *>("siteLink");
    auto *animation = dialog.findChild<FolderAnimation *>("folderAnimation");

    QString boxText;
    QString labelUnderBox;
    bool playingUnderBox = false;
    if (errorBox) {
        // Must be set up before the dialog is shown, since the box opens while the wait for the
        // label below is running. The lambda copies what it sees into the outer variables, which
        // are compared after the box has closed.
        answerNextModal([&](QWidget *modal) {
            auto *box = qobject_cast<QMessageBox *>(modal);
            QVERIFY(box);
            boxText = box->text();
            QCOMPARE(box->windowTitle(), QStringLiteral("Ошибка"));
            QCOMPARE(box->icon(), QMessageBox::Critical);
            // The box comes first; the dialog changes once it is closed.
            labelUnderBox = label->text();
            playingUnderBox = animation->isPlaying();
            box->button(QMessageBox::Ok)->click();
        });
    }
    dialog.show();
    QTRY_COMPARE_WITH_TIMEOUT(label->text(), text, 15000);
    // These checks follow without another wait, so the animation and the button must change in the
    // same step as the label.
    QVERIFY(!animation->isPlaying());
    QCOMPARE(animation->frame(), 0);
    QCOMPARE(dialog.findChild<QPushButton *>("loadButton")->isEnabled(), loadEnabled);
    if (errorBox) {
        QCOMPARE(boxText, UpdateDialog::ErrorText);
        QCOMPARE(labelUnderBox, UpdateDialog::CheckingText);
        QVERIFY(playingUnderBox);
    }
    QVERIFY(dialog.isVisible());
    QTRY_COMPARE(m_server->openConnections, 0);
}

void tst_updatedialog::closeDuringCheck_data()
{
    QTest::addColumn<bool>("escape");
    QTest::newRow("Закрыть") << false;
    QTest::newRow("Escape") << true;
}

// The window stays responsive while the server is slow, and closing it
// ends the check at once, without an error box.
void tst_updatedialog::closeDuringCheck()
{
    QFETCH(bool, escape);
    m_server->answer.silent = true;
    UpdateDialog dialog(nullptr);
    auto *animation = dialog.findChild<FolderAnimation *>("folderAnimation");
    dialog.show();
    QTRY_COMPARE(m_server->requests.size(), 1);
    // Frames that move on while the server stays silent show that the check does not block the
    // window.
    QTRY_VERIFY(animation->frame() > 3);

    if (escape)
        QTest::keyClick(&dialog, Qt::Key_Escape);
    else
        dialog.findChild<QPushButton *>("cancelButton")->click();
    QVERIFY(!dialog.isVisible());
    QCOMPARE(dialog.result(), int(QDialog::Rejected));
    QTRY_COMPARE(m_server->openConnections, 0);
    // Leaves time for a late error box to open; cancelling is not an error to report.
    QTest::qWait(200);
    QVERIFY(!QApplication::activeModalWidget());
}

void tst_updatedialog::downloadPageOpensAndCloses()
{
    m_server->answer = body({"2.0.0.0"});
    UpdateDialog dialog(nullptr);
    auto *load = dialog.findChild<QPushButton *>("loadButton");
    dialog.show();
    QTRY_VERIFY_WITH_TIMEOUT(load->isEnabled(), 15000);
    QVERIFY(m_opened->urls.isEmpty());
    load->click();
    // Nothing is waited for after the click, so opening the page and closing the dialog must both
    // happen within it.
    QCOMPARE(m_opened->urls, QList<QUrl>{QUrl(m_server->base() + QStringLiteral("/scrinia/download.asp"))});
    QVERIFY(!dialog.isVisible());
    QCOMPARE(dialog.result(), int(QDialog::Accepted));
}

void tst_updatedialog::checksOncePerShowing()
{
    m_server->answer = body({"1.1.0.6"});
    UpdateDialog dialog(nullptr);
    auto *label = dialog.findChild<QLabel *>("siteLink");
    dialog.show();
    QTRY_COMPARE_WITH_TIMEOUT(label->text(), UpdateDialog::LatestVersionText, 15000);
    // Leaves time for a surplus request to reach the server before the count.
    QTest::qWait(100);
    QCOMPARE(m_server->requests.size(), 1);

    dialog.hide();
    // The answer changes while the dialog is hidden, so the new text can only come from a second
    // check. The total of 2 then means one request for each showing.
    m_server->answer = body({"1.1.0.9"});
    dialog.show();
    QTRY_COMPARE_WITH_TIMEOUT(label->text(), UpdateDialog::NewVersionText, 15000);
    QCOMPARE(m_server->requests.size(), 2);
}

FOLIO_TEST_MAIN(tst_updatedialog)
#include "tst_updatedialog.moc"
