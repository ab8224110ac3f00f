// The "&Справка" menu on the demo: "О программе" names the demo's years and
// the program's version and closes on a click elsewhere; "Проверить
// обновления" asks a real HTTP server on this machine and tells both
// outcomes, the download page offered only for another version.

#include "ui_MainWindow.h"
#include "TestMain.h"
#include "DemoProgram.h"
#include "TestEnvironment.h"

#include "support/AboutDialog.h"
#include "support/OpenedLinks.h"
#include "support/UpdateDialog.h"

#include <QPushButton>
#include <QTcpServer>
#include <QTcpSocket>
#include <QtTest>

using namespace Demo;

namespace {

// Serves the version file over HTTP on 127.0.0.1 and counts the
// connections still open.
class VersionServer : public QObject
{
public:
    explicit VersionServer(const QByteArray &version)
        : m_version(version)
    {
        // Port 0 lets the system pick a free port, so the test cannot collide with another server;
        // base() tells which one it was. Without a listening server no check could mean anything,
        // hence the abort.
        if (!m_server.listen(QHostAddress::LocalHost, 0))
            qFatal("cannot listen: %s", qPrintable(m_server.errorString()));
        connect(&m_server, &QTcpServer::newConnection, this, [this] {
            // One newConnection signal may stand for several waiting connections, so the queue is
            // emptied until it gives null.
            while (QTcpSocket *socket = m_server.nextPendingConnection())
                serve(socket);
        });
    }

    QString base() const { return QStringLiteral("http://127.0.0.1:%1").arg(m_server.serverPort()); }

    // Holds one entry for each complete request header, so its size is the number of requests
    // made.
    QList<QByteArray> requests;
    // Raised in serve() and lowered on disconnection. The server does not close a connection after
    // answering, so zero means that the client let go of its own.
    int openConnections = 0;

private:
    void serve(QTcpSocket *socket)
    {
        ++openConnections;
        connect(socket, &QTcpSocket::disconnected, this, [this, socket] {
            --openConnections;
            // The socket is still emitting its signal here, so it may only be deleted later, from
            // the event loop.
            socket->deleteLater();
        });
        connect(socket, &QTcpSocket::readyRead, this, [this, socket] {
            // TCP may deliver a request in pieces. They are collected per socket until the blank
            // line that ends an HTTP header has come; a GET has no body to wait for.
            m_pending[socket] += socket->readAll();
            if (!m_pending[socket].contains("\r\n\r\n"))
                return;
            // take() also removes the entry, so a second request on the same connection starts
            // from an empty buffer.
            requests << m_pending.take(socket);
            socket->write("HTTP/1.1 200 OK\r\nContent-Type: text/plain\r\nContent-Length: "
                          + QByteArray::number(m_version.size()) + "\r\n\r\n" + m_version);
        });
    }

    QTcpServer m_server;
    QByteArray m_version;
    QHash<QTcpSocket *, QByteArray> m_pending;
};

} // namespace

// Each slot prepares its answer with answerNextModal before it clicks the menu item, because the
// dialog then has to be dealt with before the click returns. The answer only carries values out
// into locals; they are compared afterwards in the slot itself, where a failed check ends the
// slot.
class TestHelpMenu : public QObject
{
    Q_OBJECT

    std::unique_ptr<ScopedSettings> m_settings;
    std::unique_ptr<Start> m_start;

    MainWindow &window() { return m_start->window(); }
    Ui::MainWindow &ui() { return m_start->ui(); }

private slots:
    void initTestCase()
    {
        m_settings = std::make_unique<ScopedSettings>();
        m_start = std::make_unique<Start>();
        QVERIFY(m_start->shown);
    }

    void cleanupTestCase()
    {
        m_start.reset();
        m_settings.reset();
    }

    void aboutBoxNamesTheDemoYearsAndTheVersion()
    {
        QString description;
        QString version;
        bool closedByClick = false;
        answerNextModal([&](QWidget *modal) {
            auto *box = qobject_cast<AboutDialog *>(modal);
            // A dialog of another kind is closed so that the run does not hang. The locals keep
            // their initial values, and the checks after the click fail.
            if (!box) {
                modal->close();
                return;
            }
            description = box->findChild<QLabel *>(QStringLiteral("descriptionLabel"))->text();
            version = box->findChild<QLabel *>(QStringLiteral("versionLabel"))->text();
            // A click on the picture, away from the two links.
            QTest::mouseClick(box->findChild<QLabel *>(QStringLiteral("pictureLabel")), Qt::LeftButton);
            closedByClick = !box->isVisible();
            // If the click did not close the box, it is rejected here so that its modal loop still
            // ends.
            if (!closedByClick)
                box->reject();
        });
        QVERIFY(clickMenuItem(window(), ui().menuHelp, ui().actionAbout));
        QVERIFY2(description.endsWith(QStringLiteral(" в 1995–2008 гг.")), qPrintable(description));
        QCOMPARE(version, QStringLiteral("Версия 1.1.0.6"));
        QVERIFY(closedByClick);
        QVERIFY(!QApplication::activeModalWidget());
    }

    void updateCheckTellsBothOutcomes_data()
    {
        QTest::addColumn<QByteArray>("published");
        QTest::addColumn<QString>("text");
        QTest::addColumn<bool>("offered");
        // The published version equals the one the about box shows; the next row differs from it
        // in the last number only.
        QTest::newRow("the same version") << QByteArray("1.1.0.6") << UpdateDialog::LatestVersionText << false;
        QTest::newRow("a new version") << QByteArray("1.1.0.7") << UpdateDialog::NewVersionText << true;
    }

    // The user reads the outcome, then closes the dialog, or goes to the
    // download page when one is offered.
    void updateCheckTellsBothOutcomes()
    {
        QFETCH(QByteArray, published);
        QFETCH(QString, text);
        QFETCH(bool, offered);
        // A new server for each row keeps the request count to that row. It must be listening
        // before its address is stored, since the port is known only then.
        VersionServer server(published);
        QVERIFY(storeMachineWide(Settings::UpdateServer, server.base()));
        OpenedLinks opened;
        QString outcome;
        bool loadEnabled = false;
        bool closed = false;
        answerNextModal([&](QWidget *modal) {
            auto *dialog = qobject_cast<UpdateDialog *>(modal);
            if (!dialog) {
                modal->close();
                return;
            }
            auto *label = dialog->findChild<QLabel *>(QStringLiteral("siteLink"));
            // The wait runs the event loop, which the server in this same thread needs in order to
            // answer. After 15 seconds the dialog is given up, and the empty outcome fails the
            // comparison below.
            if (!QTest::qWaitFor([label] { return label->text() != UpdateDialog::CheckingText; }, 15000)) {
                dialog->reject();
                return;
            }
            outcome = label->text();
            auto *load = dialog->findChild<QPushButton *>(QStringLiteral("loadButton"));
            loadEnabled = load->isEnabled();
            // With the download button disabled the dialog is left through "cancelButton";
            // otherwise the download button itself must close it.
            QTest::mouseClick(loadEnabled ? load : dialog->findChild<QPushButton *>(QStringLiteral("cancelButton")),
                              Qt::LeftButton);
            closed = !dialog->isVisible();
        });
        QVERIFY(clickMenuItem(window(), ui().menuHelp, ui().actionCheckUpdate));
        QCOMPARE(outcome, text);
        QCOMPARE(loadEnabled, offered);
        QVERIFY(closed);
        QCOMPARE(server.requests.size(), 1);
        QVERIFY2(server.requests.first().startsWith("GET /scrinia/download/version.txt HTTP/1.1\r\n"),
                 server.requests.first().constData());
        QCOMPARE(opened.urls, offered ? QList<QUrl>{QUrl(server.base() + QStringLiteral("/scrinia/download.asp"))} : QList<QUrl>());
        // The disconnection is reported through the event loop, so the count is polled until it
        // falls to zero.
        QTRY_COMPARE(server.openConnections, 0);
        QVERIFY(!QApplication::activeModalWidget());
    }
};

FOLIO_TEST_MAIN(TestHelpMenu)
#include "tst_helpmenu.moc"
