// Printing to CUPS queues of a scheduler that the test starts for itself:
// the document's own PDF pages reach the printer, with the pages and copies
// chosen in the print dialog, and a job that is not printed is told.

#include "TestEnvironment.h"
#include "TestMain.h"
#include "OpenedDocument.h"
#include "PrivateCupsServer.h"
#include "TestPdfs.h"
#include "ViewerSession.h"

#include "app/FolioApplication.h"
#include "viewer/CupsPrintJob.h"
#include "viewer/DocumentPrinter.h"
#include "viewer/DocumentViewer.h"

#include <QCheckBox>
#include <QComboBox>
#include <QLineEdit>
#include <QPdfDocument>
#include <QPrintDialog>
#include <QProcess>
#include <QRadioButton>
#include <QRegularExpression>
#include <QSignalSpy>
#include <QSpinBox>
#include <QtTest>

namespace {

// Prints small PDF documents from the viewer into queues of a private CUPS scheduler and reads the
// printed file back to learn which pages came out, in what order. The scheduler is started once
// and serves all tests, while the viewer session is started and ended around each. A test writes
// and opens a document, arranges the answer to the print dialog, calls printWithDialog() and waits
// for jobFinished. The page numbers written into the text by fixturePages() are what sheetsOf()
// finds again, so the wording in the two must agree.
constexpr int Pages = 4;
// Bounds the wait for the end of a job and, in the failure test, the wait for the message box as
// well.
constexpr int JobTimeoutMs = 30000;

// Each page says which it is in words that only its text layer can give back.
QList<QStringList> fixturePages()
{
    QList<QStringList> pages;
    // Each page is a list of two lines; page 2 gets "Лист 2: профилактика гриппа" and "у детей и
    // взрослых".
    for (int page = 1; page <= Pages; ++page)
        pages.append({QStringLiteral("Лист %1: профилактика гриппа").arg(page), QStringLiteral("у детей и взрослых")});
    return pages;
}

// The pages of a PDF file in order, by the number each one says it is;
// empty when pdftotext finds no such text.
QList<int> sheetsOf(const QString &path)
{
    QProcess pdftotext;
    // The last argument, "-", sends the text to standard output instead of a file beside the PDF.
    pdftotext.start(QStringLiteral("pdftotext"), {QStringLiteral("-layout"), path, QStringLiteral("-")});
    // A pdftotext that does not start, takes over 20 seconds or fails gives an empty list, which
    // matches no expected list, as each of those names at least one page.
    if (!pdftotext.waitForFinished(20000) || pdftotext.exitCode() != 0)
        return {};
    const QString text = QString::fromUtf8(pdftotext.readAllStandardOutput());
    QList<int> sheets;
    // The \s+ spans the line break between the two lines of a page, so a page counts only if both
    // are there.
    static const QRegularExpression sheet(QStringLiteral("Лист (\\d+): профилактика гриппа\\s+у детей и взрослых"));
    for (const QRegularExpressionMatch &match : sheet.globalMatch(text))
        sheets.append(match.captured(1).toInt());
    return sheets;
}

// Filled by position, so the order of the fields matters to the callers. The defaults stand for
// one collated copy of the whole document, which lets {queue} name just the printer.
struct DialogChoice
{
    QString printer;
    enum Range {
        All,
        From2To3,
        Typed1And3To4,
        Current
    } range = All;
    int copies = 1;
    bool collate = true;
    bool reverse = false;
};

// Answers the next print dialog with `choice`, through its own controls as
// a user would; what it offered is noted in `offered`.
void answerPrintDialog(const DialogChoice &choice, QString *offered)
{
    // Captured by value, since the answer runs after this function has returned and `choice` may
    // be a temporary. `offered` is copied as a pointer only: the string it points to must live
    // until the dialog has been answered.
    answerNextModal([=](QWidget *modal) {
        auto *dialog = qobject_cast<QPrintDialog *>(modal);
        // Another modal window is closed rather than left to block the test; `offered` then stays
        // empty.
        if (!dialog) {
            modal->close();
            return;
        }
        // These are object names inside Qt's own print dialog, not names from this program, so a
        // Qt that names its controls differently is caught by the check below.
        auto *printers = dialog->findChild<QComboBox *>(QStringLiteral("printers"));
        auto *current = dialog->findChild<QRadioButton *>(QStringLiteral("printCurrentPage"));
        auto *range = dialog->findChild<QRadioButton *>(QStringLiteral("printRange"));
        auto *typed = dialog->findChild<QRadioButton *>(QStringLiteral("pagesRadioButton"));
        auto *typedPages = dialog->findChild<QLineEdit *>(QStringLiteral("pagesLineEdit"));
        auto *from = dialog->findChild<QSpinBox *>(QStringLiteral("from"));
        auto *to = dialog->findChild<QSpinBox *>(QStringLiteral("to"));
        auto *copies = dialog->findChild<QSpinBox *>(QStringLiteral("copies"));
        auto *collate = dialog->findChild<QCheckBox *>(QStringLiteral("collate"));
        auto *reverse = dialog->findChild<QCheckBox *>(QStringLiteral("reverse"));
        if (!printers || !current || !range || !typed || !typedPages || !from || !to || !copies || !collate || !reverse) {
            *offered = QStringLiteral("the dialog lacks a control the test sets");
            dialog->reject();
            return;
        }
        *offered = QStringLiteral("%1 shown=%2; %3..%4")
                       .arg(current->text())
                       .arg(!current->isHidden())
                       .arg(from->value())
                       .arg(to->value());
        // The offer has been noted by now; it has to be read first, as the choices below overwrite
        // the from and to values.
        printers->setCurrentIndex(printers->findText(choice.printer));
        switch (choice.range) {
        // Touches no range control, so the job relies on the range that the dialog starts with.
        case DialogChoice::All:
            break;
        case DialogChoice::From2To3:
            range->setChecked(true);
            from->setValue(2);
            to->setValue(3);
            break;
        case DialogChoice::Typed1And3To4:
            typed->setChecked(true);
            typedPages->setText(QStringLiteral("1,3-4"));
            break;
        case DialogChoice::Current:
            current->setChecked(true);
            break;
        }
        copies->setValue(choice.copies);
        collate->setChecked(choice.collate);
        reverse->setChecked(choice.reverse);
        dialog->accept();
    });
}

} // namespace

// Owns the scheduler for the whole run and a viewer session that init() and cleanup() renew around
// each test.
class TestCupsPrinting : public QObject
{
    Q_OBJECT

private slots:
    void initTestCase();
    void init();
    void cleanup();

    void printsTheDocumentsOwnPagesThroughCups_data();
    void printsTheDocumentsOwnPagesThroughCups();
    void tellsAJobThatWasNotPrinted_data();
    void tellsAJobThatWasNotPrinted();
    void printsADocumentShownByTheSecondEngine();

private:
    DocumentViewer &shownViewer() { return m_session.show(QSize(500, 700)); }
    QString file(const char *name) const { return m_session.file(QString::fromLatin1(name)); }

    PrivateCupsServer m_cups;
    ViewerSession m_session;
};

// A failure here keeps all the tests from running, since none can do without pdftotext or the
// scheduler.
void TestCupsPrinting::initTestCase()
{
    QVERIFY2(!QStandardPaths::findExecutable(QStringLiteral("pdftotext")).isEmpty(),
             "pdftotext (poppler-utils) is needed to read the printed files");
    // Each queue has a name, a file for its output and whether it takes jobs. Closed turns a job
    // away on sending; NoFolder takes it, but its output path lies in a folder that does not
    // exist. start() returns an empty string on success and otherwise the reason.
    const QString started = m_cups.start({
        {QStringLiteral("PdfFile"), QStringLiteral("printed.pdf"), true},
        {QStringLiteral("Closed"), QStringLiteral("closed.pdf"), false},
        {QStringLiteral("NoFolder"), QStringLiteral("no-such-folder/printed.pdf"), true},
    });
    QVERIFY2(started.isEmpty(), qPrintable(QStringLiteral("the test's own CUPS scheduler: ") + started));
    // Before anything in this process asks CUPS for its queues.
    qputenv("CUPS_SERVER", QFile::encodeName(m_cups.socketPath()));
    // The dialog as the program shows it, in Russian.
    FolioApplication::installRussianTranslation(*QCoreApplication::instance());
}

void TestCupsPrinting::init()
{
    QVERIFY(m_session.start());
}

void TestCupsPrinting::cleanup()
{
    m_session.end();
}

// The sheets column lists the numbers read from the printed file, copies included. Pages 2-3 twice
// give 2, 3, 2, 3 when collated and 2, 2, 3, 3 when not. The range travels as an int and is turned
// back into the enum by the test.
void TestCupsPrinting::printsTheDocumentsOwnPagesThroughCups_data()
{
    QTest::addColumn<int>("range");
    QTest::addColumn<int>("copies");
    QTest::addColumn<bool>("collate");
    QTest::addColumn<bool>("reverse");
    QTest::addColumn<QList<int>>("sheets");
    QTest::newRow("whole document") << int(DialogChoice::All) << 1 << true << false << QList<int>{1, 2, 3, 4};
    QTest::newRow("pages 2-3, two collated copies") << int(DialogChoice::From2To3) << 2 << true << false
                                                    << QList<int>{2, 3, 2, 3};
    QTest::newRow("pages 2-3, two copies page by page") << int(DialogChoice::From2To3) << 2 << false << false
                                                        << QList<int>{2, 2, 3, 3};
    QTest::newRow("pages 2-3, last first") << int(DialogChoice::From2To3) << 1 << true << true << QList<int>{3, 2};
    QTest::newRow("pages typed: 1,3-4") << int(DialogChoice::Typed1And3To4) << 1 << true << false
                                        << QList<int>{1, 3, 4};
    QTest::newRow("current page") << int(DialogChoice::Current) << 1 << true << false << QList<int>{3};
}

void TestCupsPrinting::printsTheDocumentsOwnPagesThroughCups()
{
    QFETCH(int, range);
    QFETCH(int, copies);
    QFETCH(bool, collate);
    QFETCH(bool, reverse);
    QFETCH(QList<int>, sheets);
    QVERIFY(TestPdfs::writeTextDocument(file("source.pdf"), fixturePages()));
    DocumentViewer &viewer = shownViewer();
    QVERIFY(openAndWait(viewer, file("source.pdf")));
    // Two steps from page 1 lead to page 3, which is the sheet the row "current page" expects.
    viewer.goToNextPage();
    viewer.goToNextPage();
    const QString output = m_cups.file(QStringLiteral("printed.pdf"));
    // All rows print to the same file, so one left by an earlier job could pass for this job's
    // output.
    QFile::remove(output);

    QSignalSpy finished(&viewer.printer(), &DocumentPrinter::jobFinished);
    QString offered;
    answerPrintDialog({QStringLiteral("PdfFile"), DialogChoice::Range(range), copies, collate, reverse}, &offered);
    viewer.printWithDialog();
    // The dialog offers the current page, and the whole document as its range.
    QCOMPARE(offered, QStringLiteral("Текущая страница shown=1; 1..%1").arg(Pages));
    // wait() counts only a signal emitted while it runs, so the job must end in the event loop,
    // after printWithDialog() has returned.
    QVERIFY2(finished.wait(JobTimeoutMs), qPrintable(m_cups.log()));
    QCOMPARE(finished.first().first().toBool(), true);

    // CUPS wrote a PDF whose pages still hold their text: vector, not images.
    QPdfDocument printed;
    QCOMPARE(printed.load(output), QPdfDocument::Error::None);
    // Copies are pages of the file: two copies of pages 2-3 make four.
    QCOMPARE(printed.pageCount(), sheets.size());
    QCOMPARE(sheetsOf(output), sheets);
}

// `told` is only the beginning of the expected message, cut off where the server's own words
// start: after the opening bracket for Closed, and at an empty second argument for NoFolder.
void TestCupsPrinting::tellsAJobThatWasNotPrinted_data()
{
    QTest::addColumn<QString>("queue");
    QTest::addColumn<QString>("told");
    QTest::newRow("queue refusing jobs") << QStringLiteral("Closed")
                                         << CupsPrintJob::SendFailedText.arg(QStringLiteral("Closed"),
                                                                             QStringLiteral("принтер не принимает задания ("));
    QTest::newRow("device that cannot write") << QStringLiteral("NoFolder")
                                              << CupsPrintJob::NotPrintedText.arg(QStringLiteral("NoFolder"), QString());
}

void TestCupsPrinting::tellsAJobThatWasNotPrinted()
{
    QFETCH(QString, queue);
    QFETCH(QString, told);
    QVERIFY(TestPdfs::writeTextDocument(file("source.pdf"), fixturePages()));
    DocumentViewer &viewer = shownViewer();
    QVERIFY(openAndWait(viewer, file("source.pdf")));

    QSignalSpy finished(&viewer.printer(), &DocumentPrinter::jobFinished);
    QString offered;
    answerPrintDialog({queue}, &offered);
    viewer.printWithDialog();
    QString message;
    // Arranged after printWithDialog() has returned, so that it does not compete for the print
    // dialog, and before the wait below, whose event loop lets the box appear.
    answerNextMessageBox(QStringLiteral("OK"), &message, JobTimeoutMs);
    QVERIFY2(finished.wait(JobTimeoutMs), qPrintable(m_cups.log()));
    // The size check after this wants at least three characters beyond `told`, so one or two
    // closing marks do not pass for the server's words.
    QCOMPARE(finished.first().first().toBool(), false);
    // Said in Russian, the server's own words after it.
    QVERIFY2(message.startsWith(told) && message.size() > told.size() + 2, qPrintable(message));
}

// A page tree that loops, shown by poppler: the pages printed are those
// the view shows under their numbers (the tree's first entry, which loops,
// left out), and CUPS, whose filters refuse such a tree, gets them sound.
void TestCupsPrinting::printsADocumentShownByTheSecondEngine()
{
    QVERIFY(TestPdfs::writeTextDocument(file("good.pdf"), fixturePages()));
    // The loop is worked into the bytes of a sound document, so the remaining pages keep their
    // numbered text. An empty result means that this did not succeed.
    const QByteArray looping = TestPdfs::withLoopingPageTree(TestPdfs::readBytes(file("good.pdf")));
    QVERIFY(!looping.isEmpty());
    QVERIFY(TestPdfs::writeBytes(file("source.pdf"), looping));
    DocumentViewer &viewer = shownViewer();
    QVERIFY(openAndWait(viewer, file("source.pdf")));
    // Without this check the test could pass on the first engine and prove nothing about printing
    // from the second.
    QVERIFY(viewer.backend().showsWithSecondEngine());
    const QString output = m_cups.file(QStringLiteral("printed.pdf"));
    QFile::remove(output);

    QSignalSpy finished(&viewer.printer(), &DocumentPrinter::jobFinished);
    QString offered;
    answerPrintDialog({QStringLiteral("PdfFile"), DialogChoice::From2To3, 1, true, false}, &offered);
    viewer.printWithDialog();
    QVERIFY2(finished.wait(JobTimeoutMs), qPrintable(m_cups.log()));
    QCOMPARE(finished.first().first().toBool(), true);
    // The range 2-3 counts pages as the view does. With the first entry left out, view page 2 is
    // "Лист 3" and view page 3 is "Лист 4"; the sound document would give 2 and 3.
    QCOMPARE(sheetsOf(output), (QList<int>{3, 4}));
}

FOLIO_TEST_MAIN(TestCupsPrinting)
#include "tst_cupsprinting.moc"
