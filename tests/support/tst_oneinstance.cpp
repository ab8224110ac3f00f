/*
 * Starts real copies of a probe program as child processes and checks what a later copy does while
 * a first one runs: whether it ends, what it tells the user and whether it brings the first one
 * forward. The tests see a copy only through its printed lines and exit code, and steer it by its
 * options and the word `quit`. start() launches a copy in the environment that init() built, and
 * waitFor() steps through its output in order. The first copy must have reported itself before a
 * later one starts, or the two would race for the role. ownerRules() alone uses the guard inside
 * the test process.
 */
#include "support/OneInstance.h"

#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QProcess>
#include <QRegularExpression>
#include <QTemporaryDir>
#include <QTest>
#include "TestMain.h"
#include <QWidget>

#include <memory>

namespace {

constexpr int TimeoutMs = 15000;

// One copy of the probe program, followed through its output lines.
class Copy
{
public:
    // The environment and channel mode must be set before start(), when the child takes them over.
    // The probe's error output goes to the test's own, so m_lines holds only its standard output.
    Copy(const QString &program, const QStringList &options, const QProcessEnvironment &environment)
    {
        m_process.setProcessEnvironment(environment);
        m_process.setProcessChannelMode(QProcess::ForwardedErrorChannel);
        m_process.start(program, options);
    }

    // A failed check returns from the test at once, so the copy may still be running here. It is
    // killed and waited for, so that no probe outlives its test.
    ~Copy()
    {
        if (m_process.state() != QProcess::NotRunning) {
            m_process.kill();
            m_process.waitForFinished();
        }
    }

    // Waits for a line that matches `pattern`; returns whether it came.
    bool waitFor(const QString &pattern, int timeoutMs = TimeoutMs)
    {
        const QRegularExpression expression(pattern);
        QElapsedTimer timer;
        timer.start();
        for (;;) {
            // m_seen moves past each line tried, matching or not, so a later call looks only at
            // what follows the last match. Waits must therefore be written in the order in which
            // the lines are printed.
            while (m_seen < m_lines.size()) {
                if (expression.match(m_lines[m_seen++]).hasMatch())
                    return true;
            }
            // readMore() gets only the time that is left: 4000 ms into a wait of 15000 ms it may
            // block for 11000 ms. It also returns false once the copy has ended and no line is
            // left to try, so a dead copy does not use up the whole timeout.
            if (timer.elapsed() > timeoutMs || !readMore(timeoutMs - int(timer.elapsed())))
                return false;
        }
    }

    // Ends the copy as the user would; returns its exit code.
    int quit()
    {
        m_process.write("quit\n");
        return finish();
    }

    // Waits for the copy to end by itself. A timeout and a crash both give -1, so a comparison
    // with 0 rules out both.
    int finish()
    {
        if (!m_process.waitForFinished(TimeoutMs))
            return -1;
        // Takes in the rest of the output, which is complete once the process has ended. Without
        // it a copy that no waitFor() was called on would have no lines.
        readMore(0);
        return m_process.exitStatus() == QProcess::NormalExit ? m_process.exitCode() : -1;
    }

    void kill()
    {
        m_process.kill();
        m_process.waitForFinished();
    }

    QStringList lines() const { return m_lines; }
    // Searches backwards through the lines already taken in and reads nothing from the process.
    // Without a match it returns a null string.
    QString lastLine(const QString &prefix) const
    {
        for (auto it = m_lines.crbegin(); it != m_lines.crend(); ++it)
            if (it->startsWith(prefix))
                return *it;
        return QString();
    }

private:
    bool readMore(int timeoutMs)
    {
        // canReadLine() is asked again because waitForReadyRead() also returns false when the
        // process ends, and its last lines may be in the buffer by then.
        if (!m_process.canReadLine() && !m_process.waitForReadyRead(qMax(timeoutMs, 0)) && !m_process.canReadLine()) {
            if (m_process.state() == QProcess::NotRunning)
                m_pending += m_process.readAll();
            else
                return false;
        }
        m_pending += m_process.readAll();
        qsizetype end;
        // Bytes are decoded only once their line is complete, so a Cyrillic letter split between
        // two reads stays whole. With `first`, a newline and `sta` pending, `first` becomes a line
        // and `sta` waits for its rest.
        while ((end = m_pending.indexOf('\n')) >= 0) {
            m_lines << QString::fromUtf8(m_pending.left(end));
            m_pending.remove(0, end + 1);
        }
        return m_process.state() != QProcess::NotRunning || m_seen < m_lines.size();
    }

    QProcess m_process;
    QByteArray m_pending;
    QStringList m_lines;
    qsizetype m_seen = 0;
};

// The line break inside the text is expected as the two characters backslash and n. A real newline
// would split the message into two entries of m_lines.
const QString LaterCopyText = QStringLiteral(
    "message Ошибка: Another instance of this application appears to be running. You must \\n"
    "close any previous instances before continuing. ");
const QString WarningText = QStringLiteral(
    "message Предупреждение: Another instance of this application appears to be running!");

} // namespace

class tst_oneinstance : public QObject
{
    Q_OBJECT

private slots:
    void init();
    void ownerRules();
    void laterCopyEndsAndRaisesFirst_data();
    void laterCopyEndsAndRaisesFirst();
    void laterCopyMessages_data();
    void laterCopyMessages();
    void laterCopyWithoutRaising();
    void laterCopyHandsOverItsRequest();
    void nextCopyStartsAfterFirstEnded();
    void markerIsPerFileName();

private:
    std::unique_ptr<Copy> start(const QStringList &options = {}, const QString &program = QStringLiteral(SUPPORT_PROBE_FILE));
    std::unique_ptr<QTemporaryDir> m_home;
    // Shared by the copies of one test, which is how they find each other; init() rebuilds it,
    // which keeps the copies of different tests apart.
    QProcessEnvironment m_environment;
};

// Each test gets its own runtime folder, so no real copy of anything is seen.
void tst_oneinstance::init()
{
    m_home = std::make_unique<QTemporaryDir>();
    QVERIFY(m_home->isValid());
    for (const char *folder : {"run", "data", "config"})
        QVERIFY(QDir(m_home->path()).mkdir(QLatin1String(folder)));
    // The XDG rules ask for a runtime folder that is open to its owner alone, so the permissions
    // are set here and do not depend on the umask.
    QVERIFY(QFile::setPermissions(m_home->filePath(QStringLiteral("run")), QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner));
    m_environment = QProcessEnvironment::systemEnvironment();
    m_environment.insert(QStringLiteral("QT_QPA_PLATFORM"), QStringLiteral("offscreen"));
    m_environment.insert(QStringLiteral("XDG_RUNTIME_DIR"), m_home->filePath(QStringLiteral("run")));
    m_environment.insert(QStringLiteral("XDG_DATA_HOME"), m_home->filePath(QStringLiteral("data")));
    m_environment.insert(QStringLiteral("XDG_CONFIG_HOME"), m_home->filePath(QStringLiteral("config")));
}

std::unique_ptr<Copy> tst_oneinstance::start(const QStringList &options, const QString &program)
{
    return std::make_unique<Copy>(program, options, m_environment);
}

void tst_oneinstance::ownerRules()
{
    QVERIFY_THROWS_EXCEPTION(std::invalid_argument, OneInstance(nullptr));

    QWidget window;
    window.setObjectName(QStringLiteral("frmMain"));
    // Made with new because the window, as its parent, deletes it. `third` can live on the stack:
    // it is declared after `other`, so it is destroyed first and leaves its parent's list of
    // children.
    auto *guard = new OneInstance(&window);
    QVERIFY(guard->terminate());
    QVERIFY(!guard->informUser());
    QVERIFY(!guard->raisePriorInstance());
    try {
        OneInstance second(&window);
        QFAIL("a second guard on one window was made");
    } catch (const std::runtime_error &error) {
        QCOMPARE(QString::fromUtf8(error.what()), QStringLiteral("OneInstance component duplicated in frmMain"));
    }
    // The refused guard must leave no trace. Its QObject part is destroyed as the exception leaves
    // the constructor, which takes it off the window's children.
    QCOMPARE(window.findChildren<OneInstance *>().size(), 1);

    QWidget other;
    OneInstance third(&other);
    QCOMPARE(third.parent(), &other);
}

void tst_oneinstance::laterCopyEndsAndRaisesFirst_data()
{
    QTest::addColumn<QStringList>("options");
    QTest::addColumn<QString>("before");
    QTest::addColumn<QString>("after");
    QTest::newRow("minimised window")
        << QStringList{QStringLiteral("--minimize")}
        << "state window-minimized=1 dialog-minimized=0"
        << "state window-minimized=0 dialog-minimized=0 active=probeWindow";
    QTest::newRow("open dialog")
        << QStringList{QStringLiteral("--dialog")}
        << "state window-minimized=0 dialog-minimized=1"
        << "state window-minimized=0 dialog-minimized=0 active=probeDialog";
}

void tst_oneinstance::laterCopyEndsAndRaisesFirst()
{
    QFETCH(QStringList, options);
    QFETCH(QString, before);
    QFETCH(QString, after);
    auto first = start(options);
    QVERIFY(first->waitFor(QStringLiteral("^first$")));
    // The starting state must be seen before the later copy runs; otherwise a 0 reported
    // afterwards could also come from a window that was not minimised yet.
    QVERIFY(first->waitFor(QLatin1Char('^') + before));

    auto later = start();
    QCOMPARE(later->finish(), 0);
    // It ends before its window is shown, silently.
    QCOMPARE(later->lines(), QStringList{QStringLiteral("exists")} << QStringLiteral("ending"));

    QVERIFY2(first->waitFor(QLatin1Char('^') + after + QLatin1Char('$')), qPrintable(first->lines().join('\n')));
    QCOMPARE(first->quit(), 0);
}

void tst_oneinstance::laterCopyMessages_data()
{
    QTest::addColumn<QStringList>("options");
    QTest::addColumn<QStringList>("lines");
    QTest::newRow("inform and end")
        << QStringList{QStringLiteral("--inform")}
        << QStringList{QStringLiteral("exists"), LaterCopyText, QStringLiteral("ending")};
    // A last line of `shown` marks a copy that runs on; laterCopyMessages() picks its path by that
    // line and then has to send `quit` itself.
    QTest::newRow("inform and run on")
        << QStringList{QStringLiteral("--inform"), QStringLiteral("--no-terminate")}
        << QStringList{QStringLiteral("exists"), WarningText, QStringLiteral("later"), QStringLiteral("shown")};
    QTest::newRow("run on silently")
        << QStringList{QStringLiteral("--no-terminate")}
        << QStringList{QStringLiteral("exists"), QStringLiteral("later"), QStringLiteral("shown")};
}

// applicationExists comes first, then the message, then the end; a copy
// that runs on raises the first copy when it ends.
void tst_oneinstance::laterCopyMessages()
{
    QFETCH(QStringList, options);
    QFETCH(QStringList, lines);
    auto first = start({QStringLiteral("--minimize")});
    QVERIFY(first->waitFor(QStringLiteral("^state window-minimized=1")));

    auto later = start(options);
    if (lines.last() == QLatin1String("shown")) {
        QVERIFY(later->waitFor(QStringLiteral("^shown$")));
        QVERIFY(first->lastLine(QStringLiteral("state")).startsWith(QStringLiteral("state window-minimized=1")));
        QCOMPARE(later->quit(), 0);
    } else {
        QCOMPARE(later->finish(), 0);
    }
    // Only the leading lines are compared, since a copy that ran on may print more between `shown`
    // and its end.
    QCOMPARE(later->lines().mid(0, lines.size()), lines);
    QVERIFY(first->waitFor(QStringLiteral("^state window-minimized=0 dialog-minimized=0 active=probeWindow$")));
    QCOMPARE(first->quit(), 0);
}

void tst_oneinstance::laterCopyWithoutRaising()
{
    auto first = start({QStringLiteral("--minimize")});
    QVERIFY(first->waitFor(QStringLiteral("^state window-minimized=1")));
    auto later = start({QStringLiteral("--no-raise")});
    QCOMPARE(later->finish(), 0);
    // Success means waiting out the whole time, hence 1000 ms and not the usual 15000. A first
    // copy that had died would also give false here, but then quit() below would not return 0.
    QVERIFY(!first->waitFor(QStringLiteral("^state window-minimized=0"), 1000));
    QCOMPARE(first->quit(), 0);
}

// A later copy started with a catalogue file hands it to the first copy,
// which gets it once, after coming forward.
void tst_oneinstance::laterCopyHandsOverItsRequest()
{
    auto first = start();
    QVERIFY(first->waitFor(QStringLiteral("^first$")));
    const QString file = QStringLiteral("/srv/Каталог 2007/books.mdb");
    auto later = start({QStringLiteral("--forward"), file});
    QCOMPARE(later->finish(), 0);
    QVERIFY2(first->waitFor(QStringLiteral("^received ") + QRegularExpression::escape(file) + QLatin1Char('$')),
             qPrintable(first->lines().join('\n')));
    // Without a text, nothing is handed over.
    auto plain = start();
    QCOMPARE(plain->finish(), 0);
    // Gives an unwanted request time to arrive before the first copy quits. The count of 1 then
    // rules out both a file received twice and anything received from the plain copy.
    QTest::qWait(300);
    QCOMPARE(first->quit(), 0);
    QCOMPARE(first->lines().filter(QStringLiteral("received")).size(), 1);
}

void tst_oneinstance::nextCopyStartsAfterFirstEnded()
{
    auto first = start();
    QVERIFY(first->waitFor(QStringLiteral("^shown$")));
    QCOMPARE(first->quit(), 0);

    auto second = start();
    // The copy must have taken the role of first before it is killed, or the third start would
    // prove nothing.
    QVERIFY(second->waitFor(QStringLiteral("^first$")));
    // A copy that died leaves its lock behind; the next one still starts.
    second->kill();
    auto third = start();
    QVERIFY2(third->waitFor(QStringLiteral("^first$")), qPrintable(third->lines().join('\n')));
    QCOMPARE(third->quit(), 0);
}

// A copy with the same file name in another folder counts as a later one and ends, while the same
// program under another name starts as a first one, although the original is still running.
void tst_oneinstance::markerIsPerFileName()
{
    const QString probe = QStringLiteral(SUPPORT_PROBE_FILE);
    const QString sameName = m_home->filePath(QStringLiteral("elsewhere/") + QFileInfo(probe).fileName());
    const QString otherName = m_home->filePath(QStringLiteral("elsewhere/renamed-probe"));
    QVERIFY(QDir(m_home->path()).mkdir(QStringLiteral("elsewhere")));
    QVERIFY(QFile::copy(probe, sameName));
    QVERIFY(QFile::copy(probe, otherName));

    auto first = start();
    QVERIFY(first->waitFor(QStringLiteral("^first$")));
    auto copy = start({}, sameName);
    QCOMPARE(copy->finish(), 0);
    QCOMPARE(copy->lines().last(), QStringLiteral("ending"));
    auto renamed = start({}, otherName);
    QVERIFY(renamed->waitFor(QStringLiteral("^first$")));
    QCOMPARE(renamed->quit(), 0);
    QCOMPARE(first->quit(), 0);
}

FOLIO_TEST_MAIN(tst_oneinstance)
#include "tst_oneinstance.moc"
