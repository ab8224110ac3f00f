// The book list's export on the edge-case catalogue: the whole list as CSV
// and as a ГОСТ reference list, compared with the expected files of the test
// data; the selection, the list's order and filters; BibTeX and RIS; Ctrl+C
// in the list; a failing file; the progress of a long export.

#include "MainWindowFixture.h"
#include "BookQueryText.h"

#include "booklist/BookListModel.h"
#include "booklist/BookListSortFilter.h"
#include "booklist/BookListView.h"
#include "booklist/ReferenceExport.h"
#include "booklist/ReferenceWriters.h"
#include "base/PathSettings.h"
#include "catalogue/DocumentFile.h"
#include "ui_MainWindow.h"

#include <QApplication>
#include <QClipboard>
#include <QComboBox>
#include <QDir>
#include <QFile>
#include <QLineEdit>
#include <QMimeData>
#include <QElapsedTimer>
#include <QPainter>
#include <QPdfWriter>
#include <QProcess>
#include <QPointer>
#include <QProgressDialog>
#include <QPushButton>
#include <QSignalSpy>
#include <QStandardPaths>
#include <QThread>
#include <QTimer>
#include <QTest>
#include "TestMain.h"

#include <sys/stat.h>

namespace {

const BookQuery AllBooks = BookQuery::allBooks();

// A file that cannot be opened reads as empty, the same as a file without content.
QByteArray readAll(const QString &path)
{
    QFile file(path);
    return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
}

// Selects the rows of the documents in the grid (and no other).
void selectBooks(MainWindow &window, const QList<qint64> &bookIds)
{
    // The grid numbers its rows after sorting and filtering, while record() takes rows of the list
    // model, hence mapToSource. The selection grows by one row at a time, so the old one has to be
    // cleared first. A document that the filter hides has no grid row and is left unselected.
    BookListView *grid = window.ui()->bookListView;
    grid->clearSelection();
    for (int row = 0; row < grid->model()->rowCount(); ++row) {
        const QModelIndex index = grid->model()->index(row, 0);
        const int source = grid->sortFilter()->mapToSource(index).row();
        if (bookIds.contains(window.bookList().record(source).bookId))
            grid->selectionModel()->select(index, QItemSelectionModel::Select | QItemSelectionModel::Rows);
    }
}

// Writes a file through the export and waits for it: the failure told, or
// "(nothing written)" when nothing came of it.
QString writeAndWait(ReferenceExport &exporter, ReferenceExport::Format format, const QString &file)
{
    // The spy must exist before the export starts, or a signal sent from within writeFile would be
    // missed. For the same reason wait() is called only while the spy is empty: it waits for a
    // further signal, and after an early one it would run into the 60 s limit.
    QSignalSpy written(&exporter, &ReferenceExport::fileWritten);
    exporter.writeFile(format, file);
    if (written.isEmpty() && !written.wait(60000))
        return QStringLiteral("(nothing written)");
    // The signal's second argument is the failure text; the callers take an empty string as
    // success.
    return written.first().at(1).toString();
}

// The documents of the rows as the export reads them; nothing when cancelled.
ReferenceExport::Documents documentsOf(ReferenceExport &exporter, const QList<int> &rows)
{
    // Two levels of optional: the outer one is filled once the callback has run, the inner one is
    // empty when the export was cancelled. The callback shares ownership of the result, so it may
    // still run after this function has timed out and returned.
    auto read = std::make_shared<std::optional<ReferenceExport::Documents>>();
    exporter.readDocuments(rows, [read](ReferenceExport::Documents documents) { *read = std::move(documents); });
    if (!QTest::qWaitFor([read] { return read->has_value(); }, 60000))
        return std::nullopt;
    // Takes away the outer level, so a cancelled export and a timeout both reach the caller as an
    // empty result.
    return read->value_or(std::nullopt);
}

// The rows are those of the list model, as exportedRows() and chosenRows() give them, not grid
// rows. Their order is kept, so an id and its row share an index.
QList<qint64> idsOf(MainWindow &window, const QList<int> &rows)
{
    QList<qint64> ids;
    for (int row : rows)
        ids.append(window.bookList().record(row).bookId);
    return ids;
}

} // namespace

// Each test that needs a window builds its own fixture. writers() needs none, because its rows
// already carry the finished texts.
class TestReferenceExport : public QObject
{
    Q_OBJECT

private slots:
    void wholeListMatchesTheExpectedFiles_data();
    void wholeListMatchesTheExpectedFiles();
    void selectionOrderAndFilters();
    void writers_data();
    void writers();
    void ctrlCInTheListCopiesReferences();
    void extentFromThePdf();
    void bibtexReadByBibTool();
    void longExportShowsProgress();
    void pagesAreCountedWhileTheWindowAnswers();
};

void TestReferenceExport::wholeListMatchesTheExpectedFiles_data()
{
    QTest::addColumn<ReferenceExport::Format>("format");
    QTest::addColumn<QString>("expected");
    QTest::newRow("CSV") << ReferenceExport::Format::Csv << QStringLiteral("books-edge.export.csv");
    QTest::newRow("ГОСТ") << ReferenceExport::Format::GostText << QStringLiteral("books-edge.export-gost.txt");
}

void TestReferenceExport::wholeListMatchesTheExpectedFiles()
{
    QFETCH(ReferenceExport::Format, format);
    QFETCH(QString, expected);
    MainWindowFixture fixture;
    MainWindow &window = fixture.window();
    QVERIFY(loadList(window, AllBooks));
    const QString file = fixture.folder() + QStringLiteral("/out");
    QCOMPARE(writeAndWait(window.referenceExport(), format, file), QString());
    // The raw bytes are compared, so encoding and line ends count as much as the text.
    QCOMPARE(readAll(file), readAll(fixturePath(expected)));
}

void TestReferenceExport::selectionOrderAndFilters()
{
    MainWindowFixture fixture;
    MainWindow &window = fixture.window();
    QVERIFY(loadList(window, AllBooks));
    ReferenceExport &exporter = window.referenceExport();
    BookListView *grid = window.ui()->bookListView;

    // Two or more selected: those, in the list's order (by title).
    selectBooks(window, {17, 3, 1});
    // The ids were handed over as 17, 3, 1 and come back as 1, 3, 17: the order of the grid
    // counts, not the order of selecting.
    QCOMPARE(idsOf(window, exporter.exportedRows()), (QList<qint64>{1, 3, 17}));
    QCOMPARE(idsOf(window, exporter.chosenRows()), (QList<qint64>{1, 3, 17}));
    // One selected: the clipboard takes it, a file the whole list.
    selectBooks(window, {3});
    QCOMPARE(idsOf(window, exporter.chosenRows()), QList<qint64>{3});
    QCOMPARE(exporter.exportedRows().size(), 25);

    // The whole list under a filter, in the order the user chose.
    grid->clearSelection();
    // With nothing selected, the export takes the rows that the grid shows. The year filter leaves
    // four of the 25, and the sort by registration number sets their order.
    grid->sortFilter()->setKeptValues(BookListModel::YearColumn, {QStringLiteral("2005")});
    grid->sortByColumn(BookListModel::RegNoColumn, Qt::DescendingOrder);
    QCOMPARE(idsOf(window, exporter.exportedRows()), (QList<qint64>{7, 23, 13, 12}));
    const QString file = fixture.folder() + QStringLiteral("/filtered.ris");
    QCOMPARE(writeAndWait(exporter, ReferenceExport::Format::Ris, file), QString());
    const QString ris = QString::fromUtf8(readAll(file));
    QCOMPARE(ris.count(QStringLiteral("TY  - RPRT\r\n")), 4);
    // In descending order the number that starts with a Cyrillic letter comes before the one that
    // starts with a digit, and the file must keep that order.
    QVERIFY(ris.indexOf(QStringLiteral("SN  - МУ 3.1.1.2232-07")) < ris.indexOf(QStringLiteral("SN  - 2005/77")));

    // The HTML list is a page of its own, the references escaped.
    const QString page = fixture.folder() + QStringLiteral("/filtered.html");
    QCOMPARE(writeAndWait(exporter, ReferenceExport::Format::GostHtml, page), QString());
    const QString html = QString::fromUtf8(readAll(page));
    QVERIFY(html.startsWith(QStringLiteral("<!DOCTYPE html>")));
    QVERIFY(html.contains(QStringLiteral("<meta charset=\"utf-8\">")));
    QCOMPARE(html.count(QStringLiteral("<li>")), 4);

    // A file that cannot be written is told, naming it.
    const QString nowhere = fixture.folder() + QStringLiteral("/no/such/folder/list.csv");
    // The parent folders do not exist, so the write has to fail rather than create them. Only the
    // start of the message is compared, as the path after it changes with the fixture's folder.
    QVERIFY(writeAndWait(exporter, ReferenceExport::Format::Csv, nowhere).startsWith(QStringLiteral("Не удалось записать файл «")));
    QVERIFY(!QFile::exists(nowhere));
}

// The writers run here, while the rows are built, and writers() only compares two strings. A
// breakpoint for a single row therefore belongs in this function.
void TestReferenceExport::writers_data()
{
    QTest::addColumn<QString>("written");
    QTest::addColumn<QString>("expected");

    // With four authors the entry starts with the title, and all four are named after the slash.
    // The title's own full stop goes before " : ", the type name is put in lower case, and "И.И."
    // is split by no-break spaces. Сидоров has no initials and stands as a bare surname. The
    // number "2007/1" closes the entry after "Рег. №".
    ExportedDocument four;
    four.title = QStringLiteral("Профилактика гриппа.");
    four.regNo = QStringLiteral("2007/1");
    four.year = QStringLiteral("2007");
    four.typeName = QStringLiteral("Методические рекомендации");
    four.typeNamed = true;
    four.authors = {{QStringLiteral("Иванов"), QStringLiteral("И.И.")}, {QStringLiteral("Петров"), QStringLiteral("П.")}, {QStringLiteral("Сидоров"), QString()}, {QStringLiteral("Орлов"), QStringLiteral("О.О.")}};
    four.institutions = {QStringLiteral("НИИ гриппа")};
    QTest::newRow("ГОСТ: four authors, no heading, all named")
        << ReferenceWriters::gostReference(four)
        << QStringLiteral("Профилактика гриппа : методические рекомендации / И.\u00a0И.\u00a0Иванов, П.\u00a0Петров, "
                          "Сидоров, О.\u00a0О.\u00a0Орлов ; НИИ гриппа. – [Б. м.] : [б. и.], 2007. – Рег. №\u00a02007/1.");
    // One author more than above cuts the list to the first three and "[и др.]". An empty year is
    // written as "[б. г.]" instead of being left out.
    ExportedDocument five = four;
    five.authors.append({QStringLiteral("Котов"), QStringLiteral("К.К.")});
    five.year.clear();
    QTest::newRow("ГОСТ: five authors, the first three named; no year")
        << ReferenceWriters::gostReference(five)
        << QStringLiteral("Профилактика гриппа : методические рекомендации / И.\u00a0И.\u00a0Иванов, П.\u00a0Петров, "
                          "Сидоров [и др.] ; НИИ гриппа. – [Б. м.] : [б. и.], [б. г.]. – Рег. №\u00a02007/1.");

    // A designation is other title information after the type; the
    // institutions of one role are joined by commas; the extent is the PDF's.
    ExportedDocument guideline;
    guideline.title = QStringLiteral("Обеспечение безопасности иммунизации");
    guideline.regNo = QStringLiteral("МУ 3.3.2.1057-01");
    guideline.year = QStringLiteral("2001");
    guideline.typeName = QStringLiteral("Методические указания");
    guideline.typeNamed = true;
    // With two authors the first one heads the entry, surname first and with ordinary spaces, and
    // both are named again after the slash with no-break spaces.
    guideline.authors = {{QStringLiteral("Петрова"), QStringLiteral("Н.В.")}, {QStringLiteral("Кузнецова"), QStringLiteral("Е.А.")}};
    guideline.institutions = {QStringLiteral("НИИ вакцин"), QStringLiteral("НИИ гигиены")};
    // The page count adds "– 5 с." at the end. The documents above leave it unset and get no
    // extent.
    guideline.pages = 5;
    QTest::newRow("ГОСТ: designation, institutions, extent")
        << ReferenceWriters::gostReference(guideline)
        << QStringLiteral("Петрова, Н. В. Обеспечение безопасности иммунизации : методические указания : МУ 3.3.2.1057-01 / "
                          "Н.\u00a0В.\u00a0Петрова, Е.\u00a0А.\u00a0Кузнецова ; НИИ вакцин, НИИ гигиены. – [Б. м.] : [б. и.], "
                          "2001. – 5\u00a0с.");
    // A type outside the table, as the catalogue stores it (no lower case).
    ExportedDocument manual;
    manual.title = QStringLiteral("Диагностика кори");
    manual.regNo = QStringLiteral("2008/52");
    manual.year = QStringLiteral("2008");
    manual.typeName = QStringLiteral("МУК");
    // Without authors and institutions the whole part after the slash is left out, and the type is
    // followed directly by the place.
    QTest::newRow("ГОСТ: a type outside the table")
        << ReferenceWriters::gostReference(manual)
        << QStringLiteral("Диагностика кори : МУК. – [Б. м.] : [б. и.], 2008. – Рег. №\u00a02008/52.");
    // The citation key is the registration number in Latin letters, with spaces, dots and hyphens
    // turned into underscores: "МУ 3.3.2.1057-01" gives MU_3_3_2_1057_01.
    QTest::newRow("BibTeX: a report with its type, number and institutions")
        << ReferenceWriters::bibtex({guideline})
        << QStringLiteral("@techreport{MU_3_3_2_1057_01,\n  author = {Петрова, Н. В. and Кузнецова, Е. А.},\n"
                          "  title = {Обеспечение безопасности иммунизации},\n  type = {Методические указания},\n"
                          "  number = {МУ 3.3.2.1057-01},\n  institution = {НИИ вакцин, НИИ гигиены},\n  year = {2001},\n"
                          "  pagetotal = {5},\n  language = {russian}\n}\n\n");
    // An empty field is left out rather than written empty. Without a registration number the key
    // falls back to "doc", as an entry needs some key.
    QTest::newRow("BibTeX: every field empty")
        << ReferenceWriters::bibtex({ExportedDocument()})
        << QStringLiteral("@techreport{doc,\n  language = {russian}\n}\n\n");
    // section() with 0 and 1 keeps the text up to the second "ER  - ", which is itself cut off.
    // That is why the first record appears with its end tag and the second without it.
    QTest::newRow("RIS: one publisher, the type outside the table")
        << ReferenceWriters::ris({guideline, manual}).section(QStringLiteral("ER  - "), 0, 1)
        << QStringLiteral("TY  - RPRT\r\nAU  - Петрова, Н. В.\r\nAU  - Кузнецова, Е. А.\r\n"
                          "TI  - Обеспечение безопасности иммунизации\r\nPY  - 2001\r\nPB  - НИИ вакцин, НИИ гигиены\r\n"
                          "M3  - Методические указания\r\nSN  - МУ 3.3.2.1057-01\r\nLA  - rus\r\nER  - \r\n\r\n"
                          "TY  - RPRT\r\nTI  - Диагностика кори\r\nPY  - 2008\r\nM3  - МУК\r\nSN  - 2008/52\r\n"
                          "LA  - rus\r\n");

    // One text with characters that are special in BibTeX or HTML, and a note of two lines. The
    // BibTeX, HTML and RIS rows below share it, so a change here alters the expected text of all
    // three.
    ExportedDocument odd;
    odd.title = QStringLiteral("50% & {более} #1 _x_ ^2 ~ C:\\PDF <b>");
    odd.regNo = QStringLiteral("МУ 3.1-07");
    odd.annotation = QStringLiteral("Строка 1\r\nСтрока 2");
    // The backslash becomes a command with braces of its own, and these must not be escaped again
    // as the braces of the text are. The same document is written twice because keys must differ
    // within a file: the second one gets "_2". The line break in the note becomes one space.
    QTest::newRow("BibTeX: escaping and a Latin key")
        << ReferenceWriters::bibtex({odd, odd})
        << QStringLiteral("@techreport{MU_3_1_07,\n  title = {50\\% \\& \\{более\\} \\#1 \\_x\\_ \\^{}2 \\~{} "
                          "C:\\textbackslash{}PDF <b>},\n  number = {МУ 3.1-07},\n  abstract = {Строка 1 Строка 2},\n"
                          "  language = {russian}\n}\n\n"
                          "@techreport{MU_3_1_07_2,\n  title = {50\\% \\& \\{более\\} \\#1 \\_x\\_ \\^{}2 \\~{} "
                          "C:\\textbackslash{}PDF <b>},\n  number = {МУ 3.1-07},\n  abstract = {Строка 1 Строка 2},\n"
                          "  language = {russian}\n}\n\n");
    // Three values begin with "=", "-" and a carriage return before "@", and each gets an
    // apostrophe in front. "a=b" has its sign in the middle and stays as it is. Quotes inside a
    // value are doubled.
    ExportedDocument formula;
    formula.title = QStringLiteral("=HYPERLINK(\"http://x.example\")");
    formula.regNo = QStringLiteral("-12");
    formula.annotation = QStringLiteral("\r@SUM(A1)");
    formula.typeName = QStringLiteral("a=b");
    // Field 1 of the split is the first line after the header. The lone carriage return in the
    // note does not split it, as the separator is the pair of carriage return and line feed.
    QTest::newRow("CSV: a text that starts like a formula stays text")
        << QString::fromUtf8(ReferenceWriters::csv({formula})).section(QStringLiteral("\r\n"), 1, 1)
        << QStringLiteral("\"'=HYPERLINK(\"\"http://x.example\"\")\";\"'-12\";\"\";\"a=b\";\"\";\"\";\"'\r@SUM(A1)\"");
    // Only the ampersand and the angle brackets change; braces, "#" and the backslash mean nothing
    // in HTML. The designation follows the title directly, since the document has no type.
    QTest::newRow("HTML: text escaped")
        << ReferenceWriters::gostHtml({odd})
        << QStringLiteral("<ol>\n<li>50% &amp; {более} #1 _x_ ^2 ~ C:\\PDF &lt;b&gt; : МУ 3.1-07. – [Б. м.] : [б. и.], "
                          "[б. г.].</li>\n</ol>\n");
    QTest::newRow("RIS: one line a value")
        << ReferenceWriters::ris({odd})
        << QStringLiteral("TY  - RPRT\r\nTI  - 50% & {более} #1 _x_ ^2 ~ C:\\PDF <b>\r\nSN  - МУ 3.1-07\r\n"
                          "AB  - Строка 1 Строка 2\r\nLA  - rus\r\nER  - \r\n\r\n");
}

void TestReferenceExport::writers()
{
    QFETCH(QString, written);
    QFETCH(QString, expected);
    QCOMPARE(written, expected);
}

void TestReferenceExport::ctrlCInTheListCopiesReferences()
{
    MainWindowFixture fixture;
    MainWindow &window = fixture.window();
    window.activateWindow();
    // Keyboard focus needs an active window, so the test waits for it before it sends any key.
    QVERIFY(QTest::qWaitForWindowActive(&window));
    QVERIFY(loadList(window, AllBooks));
    BookListView *grid = window.ui()->bookListView;
    selectBooks(window, {12, 17});
    grid->setFocus();
    // Emptied first, so that content from before the key press cannot satisfy the wait below.
    QApplication::clipboard()->clear();
    QTest::keyClick(grid, Qt::Key_C, Qt::ControlModifier);
    // Once the extents are counted (no files here).
    QTRY_VERIFY(QApplication::clipboard()->mimeData() && QApplication::clipboard()->mimeData()->hasHtml());
    // The clipboard owns this object and may replace it when its content changes, so the pointer
    // is fetched only after the wait.
    const QMimeData *copied = QApplication::clipboard()->mimeData();
    // In the list's order (by title), one reference a line.
    const QStringList lines = copied->text().split(QLatin1Char('\n'), Qt::SkipEmptyParts);
    QCOMPARE(lines.size(), 2);
    QVERIFY2(lines[0].startsWith(QStringLiteral("Иванов, И. И. ГРИПП: вакцинопрофилактика у лиц пожилого возраста : "
                                                "инструкция по применению / И.\u00a0И.\u00a0Иванов ; ")),
             qPrintable(lines[0]));
    QCOMPARE(lines[1], QStringLiteral("Петров, П. П. Клиника, диагностика и лечение бруцеллёза : методические рекомендации / "
                                      "П.\u00a0П.\u00a0Петров, И.\u00a0И.\u00a0Иванов ; НИИ эпидемиологии и микробиологии им. "
                                      "Н.Ф. Гамалеи РАМН. – [Б. м.] : [б. и.], 2001. – Рег. №\u00a02001/3."));
    QVERIFY(copied->hasHtml());
    QCOMPARE(copied->html().count(QStringLiteral("<li>")), 2);

    // In a text box Ctrl+C is the box's own.
    window.searchTypeSelector()->setCurrentIndex(5);
    // The panel has the same index as the search type chosen just before, so the box is on the
    // visible panel and can take the focus.
    auto *edit = window.searchPanel(5)->findChild<QLineEdit *>(QStringLiteral("patternEdit"));
    edit->setText(QStringLiteral("грипп"));
    edit->setFocus();
    // A line edit copies only its selected text; without a selection the references would stay on
    // the clipboard.
    edit->selectAll();
    QTest::keyClick(edit, Qt::Key_C, Qt::ControlModifier);
    QCOMPARE(QApplication::clipboard()->text(), QStringLiteral("грипп"));
}

// The extent is the page count of the document's PDF file as the probe
// reads it; a file that is no PDF, not a regular file or missing gives none,
// and a FIFO in a PDF's place does not hold the export up.
void TestReferenceExport::extentFromThePdf()
{
    MainWindowFixture fixture;
    MainWindow &window = fixture.window();
    const QString pdf = fixture.folder() + QStringLiteral("/PDF/");
    QVERIFY(QDir().mkpath(pdf));
    {
        // The braces around this block matter: the painter is destroyed first and then the writer,
        // which completes the PDF before anything reads it.
        QPdfWriter writer(pdf + QStringLiteral("2001_3.pdf")); // book 17
        QPainter painter(&writer);
        // Painting starts on a first page, and the loop adds four more, which makes the five pages
        // expected below.
        for (int page = 1; page < 5; ++page)
            writer.newPage();
    }
    QFile garbage(pdf + QStringLiteral("98_12.pdf")); // book 3
    QVERIFY(garbage.open(QIODevice::WriteOnly) && garbage.write("%PDF-1.4 not really") > 0);
    garbage.close();
    // Opening a FIFO for reading blocks until someone opens it for writing, and nobody does here.
    // A probe that simply opened it would run documentsOf into its time limit.
    QCOMPARE(::mkfifo(QFile::encodeName(pdf + QStringLiteral("2005_2.pdf")).constData(), 0600), 0); // book 12
    QVERIFY(QDir().mkpath(pdf + QStringLiteral("97_45.pdf")));                                      // book 2: a folder

    QVERIFY(loadList(window, AllBooks));
    ReferenceExport &exporter = window.referenceExport();
    const QList<int> rows = exporter.exportedRows();
    const ReferenceExport::Documents read = documentsOf(exporter, rows);
    QVERIFY(read);
    const QList<ExportedDocument> &documents = *read;
    const QList<qint64> ids = idsOf(window, rows);
    QHash<qint64, int> pages;
    // The documents come back in the order of the rows asked for, so one index serves both lists.
    for (int index = 0; index < ids.size(); ++index)
        pages.insert(ids[index], documents[index].pages);
    QCOMPARE(pages.value(17), 5);
    // These are the file that is no PDF, the FIFO, the folder and a document without a file. The
    // default of -1 makes a book that is absent from the list fail, where a default of 0 would
    // pass as "no extent".
    for (const qint64 none : {3, 12, 2, 1})
        QCOMPARE(pages.value(none, -1), 0);
    const ExportedDocument &counted = documents[ids.indexOf(17)];
    QVERIFY2(ReferenceWriters::gostReference(counted).endsWith(QStringLiteral(", 2001. – 5\u00a0с. – Рег. №\u00a02001/3.")),
             qPrintable(ReferenceWriters::gostReference(counted)));
}

// The whole edge-case list and an entry with every field empty, as bibtool
// reads them: no error, no warning.
void TestReferenceExport::bibtexReadByBibTool()
{
    const QString bibtool = QStandardPaths::findExecutable(QStringLiteral("bibtool"));
    // A machine without bibtool fails this test; it is not skipped.
    QVERIFY2(!bibtool.isEmpty(), "bibtool is installed by scripts/install-deps.sh");
    MainWindowFixture fixture;
    MainWindow &window = fixture.window();
    QVERIFY(loadList(window, AllBooks));
    ReferenceExport &exporter = window.referenceExport();
    const ReferenceExport::Documents read = documentsOf(exporter, exporter.exportedRows());
    QVERIFY(read);
    QList<ExportedDocument> documents = *read;
    documents.append(ExportedDocument());
    const QString file = fixture.folder() + QStringLiteral("/list.bib");
    QFile out(file);
    QVERIFY(out.open(QIODevice::WriteOnly));
    // The bytes come from encoded() and not from writeFile(), because the empty entry added above
    // is no row of the list.
    out.write(ReferenceExport::encoded(ReferenceExport::Format::BibTeX, documents));
    out.close();

    QProcess reader;
    reader.start(bibtool, {QStringLiteral("-i"), file});
    QVERIFY(reader.waitForFinished(30000));
    const QString diagnostics = QString::fromUtf8(reader.readAllStandardError());
    // What bibtool has to say about the entries is looked for in its error output, and that text
    // is shown when the check fails.
    QVERIFY2(!diagnostics.contains(QStringLiteral("ERROR")) && !diagnostics.contains(QStringLiteral("WARNING")),
             qPrintable(diagnostics));
    // bibtool prints the entries again with its own spelling of the type, "@TechReport" for the
    // "@techreport" in the file, so the count is of entries it has read: 25 books and the empty
    // one.
    QCOMPARE(QString::fromUtf8(reader.readAllStandardOutput()).count(QStringLiteral("@TechReport{")), 26);
}

void TestReferenceExport::longExportShowsProgress()
{
    MainWindowFixture fixture(QStringLiteral("books-20k.mdb"));
    MainWindow &window = fixture.window();
    QVERIFY(loadList(window, AllBooks));
    QCOMPARE(window.bookList().count(), 20000);
    ReferenceExport &exporter = window.referenceExport();
    const QList<int> rows = exporter.exportedRows();

    // A long export shows its progress (here at once); cancelled, nothing comes of it.
    exporter.setProgressDelay(0);
    bool seen = false;
    // documentsOf returns only when the reading is over, so the dialog has to be caught from a
    // timer that fires while it waits.
    QTimer cancel;
    cancel.setInterval(10);
    QObject::connect(&cancel, &QTimer::timeout, [&] {
        // The flag keeps a later tick from cancelling again while the dialog is still there. It
        // also proves afterwards that the dialog was shown at all.
        if (auto *progress = window.findChild<QProgressDialog *>(); progress && progress->isVisible() && !seen) {
            seen = true;
            // A failed comparison leaves only the lambda, before cancel() is reached. The test is
            // marked as failed, and the reading goes on to its end.
            QCOMPARE(progress->maximum(), 20000);
            QCOMPARE(progress->labelText(), QStringLiteral("Подготовка документов к экспорту…"));
            progress->cancel();
        }
    });
    cancel.start();
    const ReferenceExport::Documents cancelled = documentsOf(exporter, rows);
    cancel.stop();
    QVERIFY(seen);
    QVERIFY(!cancelled);
    // Not cancelled, every row comes out.
    QElapsedTimer timer;
    timer.start();
    // The same exporter reads the same rows again, so a cancelled run must leave nothing behind
    // that stops or shortens the next one.
    const ReferenceExport::Documents read = documentsOf(exporter, rows);
    QVERIFY(read);
    QCOMPARE(read->size(), 20000);
    // The time is only reported; no limit is set on it.
    qInfo("20000 documents read for export in %lld ms", static_cast<long long>(timer.elapsed()));
}

// The pages are counted behind, a slow counter standing in for the PDF
// helper: the export returns at once, the event loop turns until the file
// is written, and a cancelled export writes nothing.
void TestReferenceExport::pagesAreCountedWhileTheWindowAnswers()
{
    MainWindowFixture fixture;
    MainWindow &window = fixture.window();
    QVERIFY(loadList(window, AllBooks));
    ReferenceExport &exporter = window.referenceExport();
    const QString pdfFolder = PathSettings::current().pdfFolder;
    QVERIFY(QDir().mkpath(pdfFolder));
    // Counts the files made here. A record without a file name makes none, and a file that is
    // already there is not counted again.
    int files = 0;
    for (int row : exporter.exportedRows()) {
        const BookRecord &record = window.bookList().record(row);
        const QString name = DocumentFile::baseName(record.pdfName, record.regNo);
        QFile file(DocumentFile::path(pdfFolder, name));
        if (!name.isEmpty() && !file.exists() && file.open(QIODevice::WriteOnly))
            ++files;
    }
    // With eight helpers at once, 16 files take two rounds of 100 ms. That is 200 ms, or about 40
    // ticks of the 5 ms timer below, of which the test asks for 20.
    QVERIFY2(files >= 16, qPrintable(QString::number(files)));
    // The sleep blocks the thread that calls the counter; on the window's thread it would stop the
    // ticks. The files are empty, so the 7 can come only from here. The function holds no state,
    // so several calls may run at once.
    exporter.setPageCounter([](const QString &) {
        QThread::msleep(100);
        return 7;
    });
    int turns = 0;
    QTimer turning;
    turning.setInterval(5);
    QObject::connect(&turning, &QTimer::timeout, [&] { ++turns; });
    turning.start();

    const QString file = fixture.folder() + QStringLiteral("/list.txt");
    QSignalSpy written(&exporter, &ReferenceExport::fileWritten);
    exporter.writeFile(ReferenceExport::Format::GostText, file);
    // Checked before the event loop turns again: writeFile has returned with the work still going
    // on and no file written.
    QVERIFY(exporter.isReading());
    QVERIFY(!QFile::exists(file));
    QVERIFY(written.wait(30000));
    QCOMPARE(written.first().at(1).toString(), QString());
    // At least two rounds of eight helpers of 100 ms: the loop turned meanwhile.
    QVERIFY2(turns >= 20, qPrintable(QString::number(turns)));
    // Each file made above must show up as one extent of 7 pages in the list.
    QCOMPARE(QString::fromUtf8(readAll(file)).count(QStringLiteral("– 7\u00a0с.")), files);

    // Cancelled in its progress dialog, the export writes nothing.
    QTRY_VERIFY(!window.findChild<QProgressDialog *>()); // the last one's is gone
    const QString cancelled = fixture.folder() + QStringLiteral("/cancelled.txt");
    // Emptied, so that the count at the end covers the cancelled export alone.
    written.clear();
    exporter.setProgressDelay(0);
    exporter.writeFile(ReferenceExport::Format::GostText, cancelled);
    // A guarded pointer, as the dialog belongs to the export and may be deleted under the test; it
    // then turns null instead of dangling.
    QPointer<QProgressDialog> progress = window.findChild<QProgressDialog *>();
    QVERIFY(progress);
    QTRY_VERIFY(progress->isVisible());
    QCOMPARE(progress->labelText(), QStringLiteral("Подсчёт страниц в файлах документов…"));
    // The button is clicked as a user would do it, so the path from the dialog to the export is
    // tested too.
    auto *cancel = progress->findChild<QPushButton *>();
    QVERIFY(cancel);
    cancel->click();
    // The export has to stop within the click itself, without waiting for the counters that are
    // still asleep.
    QVERIFY(!exporter.isReading());
    // Counters that had already started need up to 100 ms to end. Half a second gives their late
    // results time to arrive, and these must lead neither to a signal nor to a file.
    QTest::qWait(500);
    QCOMPARE(written.count(), 0);
    QVERIFY(!QFile::exists(cancelled));
}

FOLIO_TEST_MAIN(TestReferenceExport)
#include "tst_referenceexport.moc"
