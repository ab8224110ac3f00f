// Rows whose PDF file is not in the PDF folder, on a copy of the edge-case
// catalogue whose folder lacks some files: marked with an icon beside the
// registration number, a greyed title and a tool tip naming the file,
// counted in the status bar; dropped with the list; checked again when the
// folder changes.

#include "MainWindowFixture.h"
#include "BookQueryText.h"

#include "base/PathSettings.h"
#include "booklist/BookListModel.h"
#include "booklist/MissingFileCheck.h"
#include "booklist/BookListView.h"
#include "catalogue/DocumentFile.h"
#include "ui_MainWindow.h"

#include <QDir>
#include <QFile>
#include <QIcon>
#include <QLabel>
#include <QPalette>
#include <QSignalSpy>
#include <QTest>
#include "TestMain.h"

namespace {

const BookQuery AllBooks = BookQuery::allBooks();

QModelIndex indexOf(BookListModel &books, qint64 bookId, int column)
{
    for (int row = 0; row < books.count(); ++row)
        if (books.record(row).bookId == bookId)
            return books.index(row, column);
    return {};
}

} // namespace

class TestMissingFileCheck : public QObject
{
    Q_OBJECT

private slots:
    void marksTheRowsWithoutFile();
};

void TestMissingFileCheck::marksTheRowsWithoutFile()
{
    MainWindowFixture fixture;
    MainWindow &window = fixture.window();
    const QString folder = fixture.folder() + QStringLiteral("/PDF/");
    PathSettings::current().pdfFolder = folder;
    // Every document's file but those of books 2, 7 and 25; book 4 names none.
    const QList<qint64> removed{2, 7, 25};
    CatalogueResult rows = window.catalogue().query(QStringLiteral("SELECT Book_ID, PDFName, RegNo FROM Book"));
    QHash<qint64, QString> files;
    for (const QVariantList &row : rows.rows) {
        const QString base = DocumentFile::baseName(row[1], row[2]);
        if (base.isEmpty())
            continue;
        const QString path = DocumentFile::path(folder, base);
        files.insert(row[0].toLongLong(), path);
        if (removed.contains(row[0].toLongLong()))
            continue;
        QVERIFY(QDir().mkpath(QFileInfo(path).absolutePath()));
        QFile file(path);
        QVERIFY(file.open(QIODevice::WriteOnly));
    }
    // A folder of the missing file's name is no file.
    QVERIFY(QDir().mkpath(files.value(25)));

    MissingFileCheck &check = window.missingFiles();
    QSignalSpy finished(&check, &MissingFileCheck::finished);
    QVERIFY(loadList(window, AllBooks));
    BookListModel &books = window.bookList();
    QCOMPARE(books.count(), 25);
    QVERIFY(finished.wait(5000));
    QCOMPARE(finished.takeFirst().at(0).toInt(), 4);
    QCOMPARE(window.missingFilesText()->text(), QStringLiteral("из них без файла: 4"));

    const QBrush greyed = QPalette().brush(QPalette::Disabled, QPalette::Text);
    for (int row = 0; row < books.count(); ++row) {
        const qint64 id = books.record(row).bookId;
        const bool missing = removed.contains(id) || id == 4;
        const QModelIndex title = books.index(row, BookListModel::TitleColumn);
        const QModelIndex regNo = books.index(row, BookListModel::RegNoColumn);
        QCOMPARE(regNo.data(Qt::DecorationRole).value<QIcon>().isNull(), !missing);
        QCOMPARE(title.data(Qt::ForegroundRole).isValid(), missing);
        // A screen reader hears what the grey and the icon show.
        QCOMPARE(title.data(Qt::AccessibleTextRole).toString(),
                 title.data().toString() + (missing ? QStringLiteral(", файл не найден") : QString()));
        if (missing)
            QCOMPARE(title.data(Qt::ForegroundRole).value<QBrush>(), greyed);
        const QString tip = title.data(Qt::ToolTipRole).toString();
        if (id == 4)
            QCOMPARE(tip, QStringLiteral("У документа не указано имя файла"));
        else if (missing)
            QCOMPARE(tip, QStringLiteral("Нет файла документа: ") + QDir::toNativeSeparators(files.value(id)));
        else
            QVERIFY2(tip.isEmpty(), qPrintable(tip));
    }
    // The grid shows the marks through its sort and filter.
    const QAbstractItemModel *grid = window.ui()->bookListView->model();
    int marked = 0;
    for (int row = 0; row < grid->rowCount(); ++row)
        marked += grid->index(row, BookListModel::TitleColumn).data(Qt::ToolTipRole).toString().isEmpty() ? 0 : 1;
    QCOMPARE(marked, 4);

    // A new list drops the marks and the count at once, and checks its own rows.
    QVERIFY(loadList(window, booksInOrder({1, 2, 3})));
    QVERIFY(finished.wait(5000));
    QCOMPARE(finished.takeFirst().at(0).toInt(), 1);
    QCOMPARE(window.missingFilesText()->text(), QStringLiteral("из них без файла: 1"));
    QVERIFY(indexOf(books, 2, BookListModel::TitleColumn).data(Qt::ToolTipRole).toString().contains(QStringLiteral("97_45.pdf")));

    // The file put back and the folder checked again: nothing is missing.
    QFile back(files.value(2));
    QVERIFY(back.open(QIODevice::WriteOnly));
    back.close();
    check.start(PathSettings::current().pdfFolder);
    QVERIFY(finished.wait(5000));
    QCOMPARE(finished.takeFirst().at(0).toInt(), 0);
    QVERIFY(!indexOf(books, 2, BookListModel::TitleColumn).data(Qt::ForegroundRole).isValid());
    QVERIFY(!indexOf(books, 2, BookListModel::RegNoColumn).data(Qt::DecorationRole).isValid());
    QCOMPARE(window.missingFilesText()->text(), QString());

    // A folder that does not exist: every row is without its file.
    PathSettings::current().pdfFolder = fixture.folder() + QStringLiteral("/nowhere/");
    check.start(PathSettings::current().pdfFolder);
    QVERIFY(finished.wait(5000));
    QCOMPARE(finished.takeFirst().at(0).toInt(), 3);
}

FOLIO_TEST_MAIN(TestMissingFileCheck)
#include "tst_missingfilecheck.moc"
