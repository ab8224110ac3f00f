#include "MainWindowFixture.h"
#include "BookQueryText.h"
#include "fulltext/TextPdfs.h"

#include "app/BookListController.h"
#include "app/CatalogueMenu.h"
#include "app/IndexingStatus.h"
#include "booklist/BookListRoles.h"
#include "booklist/BookListView.h"
#include "fulltext/FullTextCatalogue.h"
#include "fulltext/FullTextIndex.h"
#include "fulltext/FullTextIndexer.h"
#include "fulltext/FullTextLocation.h"
#include "fulltext/FullTextQuery.h"
#include "fulltext/FullTextSearch.h"
#include "fulltext/FullTextSources.h"
#include "fulltext/IndexingProgress.h"
#include "search/FullTextPanel.h"
#include "search/SearchHistory.h"
#include "ui_MainWindow.h"
#include "viewer/FindBar.h"
#include "viewer/DocumentViewer.h"
#include "viewer/ViewerBackend.h"

#include <QApplication>
#include <QComboBox>
#include <QDir>
#include <QFile>
#include <QTemporaryDir>
#include <QHeaderView>
#include <QLabel>
#include <QLineEdit>
#include <QSemaphore>
#include <QSignalSpy>
#include <QTest>
#include <QTimer>
#include <QToolButton>
#include "TestMain.h"

// The full-text search type on the real main window over a copy of a small
// catalogue whose documents have PDF files with Russian text: the index is
// built in the background when the type is first chosen, a word form finds
// its documents best first with the words found under each row, a malformed
// query is told under the field and leaves the list alone.
class TestFullTextPanel : public QObject
{
    Q_OBJECT

private slots:
    void init();
    void cleanup();
    void indexingReportsItsProgressToTheEnd();
    void wordFormsFindTheirDocumentsRanked_data();
    void wordFormsFindTheirDocumentsRanked();
    void titleSortIsOneHeaderClickAway();
    void foundWordsAreTheRowsPreviewInBold();
    void malformedQueryIsToldAndKeepsTheList();
    void queryTypedWhileOneIsHeldWins();
    void stoppedBuildSearchesWhatItHasAndGoesOn();
    void prebuiltIndexBesideTheCatalogueIsUsed();
    void damagedIndexIsToldAndNotUsed_data();
    void damagedIndexIsToldAndNotUsed();
    void anotherCatalogueHasItsOwnIndex();
    void resultOpensAtItsFirstHitPage();
    void resultMarksTheDocumentAlreadyShown();

private:
    bool writePdfs();
    // An index of the catalogue's files written at `file` as the maintainers' tool writes it.
    bool writeIndex(const QString &file);
    FullTextPanel *choosePanel();
    FullTextPanel *indexedPanel(); // chosen, its index built
    bool waitForIndex();
    void search(FullTextPanel *panel, const QString &text);

    std::unique_ptr<MainWindowFixture> m_fixture;
    QStringList m_progressShown;
};

// The documents that speak of treatment, best first.
const QList<qint64> TreatmentBooks{17, 24};

// Book 17 «Клиника, диагностика и лечение бруцеллёза» speaks of treatment
// throughout; book 24 «Диагностика и лечение урогенитального хламидиоза»
// once, on its second page; book 1 not at all; book 5's file is a scan.
bool TestFullTextPanel::writePdfs()
{
    const QString folder = m_fixture->folder() + QStringLiteral("/PDF/");
    if (!QDir().mkpath(folder))
        return false;
    return TextPdfs::write(folder + QStringLiteral("2001_3.pdf"),
                           {QStringLiteral("Лечение бруцеллёза. Лечения требуют все больные; лечением занимается врач-инфекционист. "
                                           "Курс лечения длится шесть недель.")})
        && TextPdfs::write(folder + QStringLiteral("2000_5.pdf"),
                           {QStringLiteral("Хламидиоз урогенитальный: эпидемиология, клиника, лабораторная диагностика, "
                                           "профилактика в женских консультациях и кожно-венерологических диспансерах."),
                            QStringLiteral("Схемы антибактериальной терапии, контроль излеченности, а также о лечении половых партнёров "
                                           "и наблюдении за ними в течение трёх месяцев после окончания терапии.")})
        && TextPdfs::write(folder + QStringLiteral("96_123.pdf"),
                           {QStringLiteral("Острые кишечные инфекции у детей: регидратационная терапия растворами.")})
        // Book 5 names no file; its registration number does: a scan without text.
        && TextPdfs::writeScan(folder + QStringLiteral("123.pdf"), 2);
}

void TestFullTextPanel::init()
{
    m_fixture = std::make_unique<MainWindowFixture>();
    QVERIFY(writePdfs());
    m_progressShown.clear();
    // Connected after the status bar's own handler: the label already shows this report.
    connect(&m_fixture->window().fullText(), &FullTextCatalogue::progress, this,
            [this] { m_progressShown.append(m_fixture->window().indexingStatus().text()->text()); });
}

void TestFullTextPanel::cleanup()
{
    m_fixture.reset();
}

FullTextPanel *TestFullTextPanel::choosePanel()
{
    const int number = searchTypeNumber(SearchType::FullText);
    QComboBox *selector = m_fixture->window().searchTypeSelector();
    if (selector->itemText(number) != QStringLiteral("Полный текст"))
        return nullptr;
    selector->setCurrentIndex(number);
    return qobject_cast<FullTextPanel *>(m_fixture->window().searchPanel(number));
}

FullTextPanel *TestFullTextPanel::indexedPanel()
{
    FullTextPanel *panel = choosePanel();
    return panel && waitForIndex() ? panel : nullptr;
}

bool TestFullTextPanel::waitForIndex()
{
    FullTextCatalogue &index = m_fixture->window().fullText();
    if (!index.isBuilding())
        return true;
    QSignalSpy finished(&index, &FullTextCatalogue::finished);
    return finished.wait(60000);
}

void TestFullTextPanel::search(FullTextPanel *panel, const QString &text)
{
    auto *edit = panel->findChild<QLineEdit *>(QStringLiteral("queryEdit"));
    QVERIFY(edit);
    edit->setText(text);
    QTest::keyClick(edit, Qt::Key_Return);
    QTRY_VERIFY_WITH_TIMEOUT(!panel->isSearching(), 30000);
    QVERIFY(waitForList(m_fixture->window()));
}

void TestFullTextPanel::indexingReportsItsProgressToTheEnd()
{
    FullTextPanel *panel = choosePanel();
    QVERIFY(panel);
    QVERIFY(m_fixture->window().fullText().isBuilding());
    IndexingStatus &status = m_fixture->window().indexingStatus();
    QVERIFY(status.text()->isVisibleTo(&m_fixture->window()));
    QVERIFY(status.stopButton()->isVisibleTo(&m_fixture->window()));
    QVERIFY(waitForIndex());
    // The four documents whose files are in the folder; the others are counted as missing.
    const int total = 4;
    QVERIFY(!m_progressShown.isEmpty());
    QCOMPARE(m_progressShown.first(), IndexingProgress(0, total));
    QCOMPARE(m_progressShown.last(), IndexingProgress(total, total));
    QVERIFY(!status.stopButton()->isVisibleTo(&m_fixture->window()));
    QCOMPARE(panel->errorText(), QString());
    // The scan is counted, and named in the tool tip.
    QCOMPARE(status.text()->text(), QStringLiteral("Проиндексировано; без текста: 1, пропущено: 0"));
    QVERIFY2(status.text()->toolTip().contains(QStringLiteral("123.pdf")), qPrintable(status.text()->toolTip()));
}

void TestFullTextPanel::wordFormsFindTheirDocumentsRanked_data()
{
    QTest::addColumn<QString>("query");
    QTest::addColumn<QList<qint64>>("found");
    QTest::newRow("nominative finds every case, the document about it first") << QStringLiteral("лечение") << QList<qint64>{17, 24};
    QTest::newRow("another case, capitals") << QStringLiteral("ЛЕЧЕНИЯМИ") << QList<qint64>{17, 24};
    QTest::newRow("ё typed as е") << QStringLiteral("бруцеллез") << QList<qint64>{17};
    QTest::newRow("phrase") << QStringLiteral("\"половых партнёров\"") << QList<qint64>{24};
    QTest::newRow("prefix") << QStringLiteral("урогенит*") << QList<qint64>{24};
    QTest::newRow("НЕ") << QStringLiteral("лечение НЕ бруцеллёз") << QList<qint64>{24};
    QTest::newRow("a word of no document") << QStringLiteral("аппендицит") << QList<qint64>{};
}

void TestFullTextPanel::wordFormsFindTheirDocumentsRanked()
{
    QFETCH(QString, query);
    QFETCH(QList<qint64>, found);
    FullTextPanel *panel = indexedPanel();
    QVERIFY(panel);
    search(panel, query);
    QCOMPARE(panel->errorText(), QString());
    QCOMPARE(m_fixture->shownBookIds(), found);
}

void TestFullTextPanel::titleSortIsOneHeaderClickAway()
{
    FullTextPanel *panel = indexedPanel();
    QVERIFY(panel);
    search(panel, QStringLiteral("лечение"));
    QCOMPARE(m_fixture->shownBookIds(), TreatmentBooks);
    BookListView *grid = m_fixture->window().ui()->bookListView;
    QCOMPARE(grid->header()->sortIndicatorSection(), -1);
    QCOMPARE(grid->currentRecord()->bookId, 17); // the best one is current

    QHeaderView *header = grid->header();
    const int x = header->sectionViewportPosition(BookListModel::TitleColumn) + header->sectionSize(BookListModel::TitleColumn) / 2;
    QTest::mouseClick(header->viewport(), Qt::LeftButton, {}, QPoint(x, header->height() / 2));
    // «Диагностика и лечение урогенитального…» before «Клиника, диагностика и лечение бруцеллёза».
    QCOMPARE(m_fixture->shownBookIds(), (QList<qint64>{24, 17}));
    QCOMPARE(header->sortIndicatorSection(), int(BookListModel::TitleColumn));
    QCOMPARE(header->sortIndicatorOrder(), Qt::AscendingOrder);

    // The next search of another type is in title order again, with annotations.
    QVERIFY(loadList(m_fixture->window(), booksInOrder({17, 24})));
    QCOMPARE(m_fixture->shownBookIds(), (QList<qint64>{24, 17}));
    QVERIFY(!m_fixture->window().bookList().hasSnippets());
}

void TestFullTextPanel::foundWordsAreTheRowsPreviewInBold()
{
    FullTextPanel *panel = indexedPanel();
    QVERIFY(panel);
    search(panel, QStringLiteral("лечение"));
    BookListView *grid = m_fixture->window().ui()->bookListView;
    QCOMPARE(grid->model()->rowCount(), 2);
    const QModelIndex second = grid->model()->index(1, BookListModel::TitleColumn);
    const QString snippet = second.data(BookListRoles::Snippet).toString();
    // The one hit of book 24, on its second page, marked as found.
    QVERIFY2(snippet.contains(QString(FullTextHit::hitStart) + QStringLiteral("лечении") + FullTextHit::hitEnd), qPrintable(snippet));
    QVERIFY(snippet.contains(QStringLiteral("партнёров")));
    // Readers get the words found, without the markers, with the title.
    const QString description = grid->model()->index(1, BookListModel::TitleColumn).data(Qt::AccessibleDescriptionRole).toString();
    QVERIFY(description.contains(QStringLiteral("о лечении половых")));
    QVERIFY(!description.contains(FullTextHit::hitStart));

    // The preview shows the snippet's words: the row is as high as they need, not as the annotation.
    const int snippetRowHeight = grid->visualRect(grid->model()->index(1, 0)).height();
    QVERIFY(loadList(m_fixture->window(), booksInOrder({24})));
    QCOMPARE(m_fixture->shownBookIds(), (QList<qint64>{24}));
    QVERIFY(!grid->model()->index(0, BookListModel::TitleColumn).data(BookListRoles::Snippet).toString().size());
    QVERIFY(grid->visualRect(grid->model()->index(0, 0)).height() != snippetRowHeight);
}

void TestFullTextPanel::malformedQueryIsToldAndKeepsTheList()
{
    FullTextPanel *panel = indexedPanel();
    QVERIFY(panel);
    search(panel, QStringLiteral("лечение"));
    const QList<qint64> before = m_fixture->shownBookIds();
    QCOMPARE(before, (QList<qint64>{17, 24}));
    const BookQuery queryBefore = m_fixture->window().lastQuery();

    for (const QString &malformed : {QStringLiteral("(лечение"), QStringLiteral("лечение ИЛИ"), QStringLiteral("   ")}) {
        search(panel, malformed);
        const QString expected = FullTextQuery::parse(malformed).error();
        QVERIFY2(!expected.isEmpty(), qPrintable(malformed));
        QCOMPARE(panel->errorText(), expected);
        auto *message = panel->findChild<QLabel *>(QStringLiteral("errorLabel"));
        QVERIFY(message && message->isVisible());
        QCOMPARE(m_fixture->shownBookIds(), before);
        QCOMPARE(m_fixture->window().lastQuery(), queryBefore);
    }
    // A good query takes the message away.
    search(panel, QStringLiteral("бруцеллёз"));
    QCOMPARE(panel->errorText(), QString());
    QCOMPARE(m_fixture->shownBookIds(), (QList<qint64>{17}));
    // Only the queries that ran are offered again, the latest first.
    auto *history = panel->findChild<SearchHistory *>();
    QVERIFY(history);
    QCOMPARE(history->texts(), (QStringList{QStringLiteral("бруцеллёз"), QStringLiteral("лечение")}));
}

void TestFullTextPanel::queryTypedWhileOneIsHeldWins()
{
    FullTextPanel *panel = indexedPanel();
    QVERIFY(panel);
    auto *worker = panel->findChild<FullTextSearch *>();
    QVERIFY(worker);
    // The first search waits on its thread until the test lets it go on.
    QSemaphore held;
    QSemaphore letGo;
    std::atomic<int> searches = 0;
    worker->setBeforeSearch([&](const FullTextQuery &) {
        if (searches++ == 0) {
            held.release();
            letGo.tryAcquire(1, 30000);
        }
    });
    QVERIFY(waitForList(m_fixture->window()));
    const QList<qint64> before = m_fixture->shownBookIds();
    QSignalSpy loaded(&m_fixture->window().bookListController(), &BookListController::loadingEnded);
    QStringList handedBack;
    connect(worker, &FullTextSearch::found, this, [&handedBack](const FullTextQuery &query) { handedBack.append(query.expression()); });

    auto *edit = panel->findChild<QLineEdit *>(QStringLiteral("queryEdit"));
    QVERIFY(edit);
    edit->setText(QStringLiteral("лечение"));
    QTest::keyClick(edit, Qt::Key_Return);
    QVERIFY(held.tryAcquire(1, 10000));
    // The window answers while the index is searched: timers fire, keys are typed.
    bool turned = false;
    QTimer::singleShot(0, this, [&turned] { turned = true; });
    QTRY_VERIFY(turned);
    QVERIFY(panel->isSearching());
    edit->clear();
    // keyClicks takes Latin-1 only: each Cyrillic letter is sent as a key's text.
    for (const QChar letter : QStringLiteral("бруцеллёз"))
        QTest::sendKeyEvent(QTest::Click, edit, Qt::Key_unknown, QString(letter), Qt::NoModifier);
    QCOMPARE(edit->text(), QStringLiteral("бруцеллёз"));
    QTest::keyClick(edit, Qt::Key_Return);
    QCOMPARE(m_fixture->shownBookIds(), before);

    letGo.release();
    QTRY_VERIFY_WITH_TIMEOUT(!panel->isSearching(), 30000);
    QVERIFY(waitForList(m_fixture->window()));
    QCOMPARE(searches.load(), 2);
    // Only the newer query's documents were ever handed back and loaded, and only it is remembered.
    QCOMPARE(handedBack, QStringList{FullTextQuery::parse(QStringLiteral("бруцеллёз")).expression()});
    QCOMPARE(loaded.count(), 1);
    QCOMPARE(m_fixture->shownBookIds(), (QList<qint64>{17}));
    QCOMPARE(panel->findChild<SearchHistory *>()->texts(), QStringList{QStringLiteral("бруцеллёз")});
    worker->setBeforeSearch({});
}

void TestFullTextPanel::stoppedBuildSearchesWhatItHasAndGoesOn()
{
    // The window's shortcuts work in the active window.
    QApplication::setActiveWindow(&m_fixture->window());
    QVERIFY(QTest::qWaitForWindowActive(&m_fixture->window()));
    QSignalSpy finished(&m_fixture->window().fullText(), &FullTextCatalogue::finished);
    FullTextPanel *panel = choosePanel();
    QVERIFY(panel);
    IndexingStatus &status = m_fixture->window().indexingStatus();
    QVERIFY(status.stopButton()->isVisible());
    // Esc, wherever the focus is in the window, before any file has been read.
    QTest::keyClick(m_fixture->window().ui()->bookListView, Qt::Key_Escape);
    QVERIFY(finished.count() == 1 || finished.wait(60000));
    QVERIFY(finished.first().first().value<FullTextIndexer::Summary>().cancelled);
    QCOMPARE(status.text()->text(), QStringLiteral("Индексирование прервано"));
    // Nothing was read before the stop: the search runs and finds nothing, without a message.
    search(panel, QStringLiteral("лечение"));
    QCOMPARE(panel->errorText(), QString());
    QCOMPARE(m_fixture->shownBookIds(), QList<qint64>{});

    // The button goes on with the build, which then finds the documents.
    QCOMPARE(status.stopButton()->text(), QStringLiteral("Продолжить"));
    QVERIFY(status.stopButton()->isVisible());
    finished.clear();
    status.stopButton()->click();
    QVERIFY(m_fixture->window().fullText().isBuilding());
    QCOMPARE(status.stopButton()->text(), QStringLiteral("Прервать"));
    QVERIFY(finished.wait(60000));
    QVERIFY(!finished.first().first().value<FullTextIndexer::Summary>().cancelled);
    QVERIFY(!status.stopButton()->isVisible());
    QCOMPARE(m_progressShown.last(), IndexingProgress(4, 4));
    search(panel, QStringLiteral("лечение"));
    QCOMPARE(m_fixture->shownBookIds(), TreatmentBooks);
}

bool TestFullTextPanel::writeIndex(const QString &file)
{
    const QString folder = m_fixture->folder() + QStringLiteral("/PDF/");
    FullTextIndex index;
    index.open(file, FullTextIndex::Access::ReadWrite);
    FullTextIndexer indexer(index);
    QSignalSpy finished(&indexer, &FullTextIndexer::finished);
    indexer.start(FullTextPlan::make(FullTextSources::read(m_fixture->window().catalogue(), folder), folder,
                                     index.documents(), FullTextPlan::Compare::SizeAndTime));
    if (!finished.wait(60000))
        return false;
    index.compact();
    return true;
}

void TestFullTextPanel::prebuiltIndexBesideTheCatalogueIsUsed()
{
    // The publisher's index, made as the maintainers' tool makes it.
    const QString prebuilt = FullTextLocation::prebuiltFile(m_fixture->catalogueFile());
    QVERIFY(writeIndex(prebuilt));
    FullTextPanel *panel = choosePanel();
    QVERIFY(panel);
    FullTextCatalogue &index = m_fixture->window().fullText();
    QVERIFY(index.isPrebuilt());
    QCOMPARE(index.file(), prebuilt);
    QVERIFY(!index.isBuilding());
    QVERIFY(m_progressShown.isEmpty());
    search(panel, QStringLiteral("лечением"));
    QCOMPARE(m_fixture->shownBookIds(), TreatmentBooks);
}

void TestFullTextPanel::damagedIndexIsToldAndNotUsed_data()
{
    QTest::addColumn<bool>("prebuilt");
    QTest::addColumn<QString>("damage");
    QTest::addColumn<QString>("told");
    // The own index is made again; a prebuilt one is left for the own one.
    const QString builtAgain = QStringLiteral("повреждён (страницы файла повреждены): он строится заново");
    const QString ownInstead = QStringLiteral("Вместо него строится собственный индекс программы по файлам документов");
    QTest::newRow("own, empty") << false << QStringLiteral("empty") << QStringLiteral("был пуст (0 байт): он строится заново");
    QTest::newRow("own, truncated") << false << QStringLiteral("truncated") << builtAgain;
    QTest::newRow("own, a page zeroed") << false << QStringLiteral("zeroed page") << builtAgain;
    QTest::newRow("prebuilt, empty") << true << QStringLiteral("empty")
                                     << QStringLiteral("не является полнотекстовым индексом этой версии программы. ") + ownInstead;
    QTest::newRow("prebuilt, truncated") << true << QStringLiteral("truncated") << ownInstead;
    QTest::newRow("prebuilt, a page zeroed") << true << QStringLiteral("zeroed page") << ownInstead;
}

void TestFullTextPanel::damagedIndexIsToldAndNotUsed()
{
    QFETCH(bool, prebuilt);
    QFETCH(QString, damage);
    QFETCH(QString, told);
    const QString catalogue = m_fixture->catalogueFile();
    const QString file = prebuilt ? FullTextLocation::prebuiltFile(catalogue) : FullTextLocation::cacheFile(catalogue);
    QVERIFY(writeIndex(file));
    QFile index(file);
    QVERIFY(index.open(QIODevice::ReadWrite));
    // The page size, as the SQLite file's header tells it (big-endian, at 16).
    const QByteArray header = index.read(18);
    QCOMPARE(header.size(), 18);
    const qint64 pageSize = (qint64(quint8(header.at(16))) << 8) | quint8(header.at(17));
    const qint64 pages = index.size() / pageSize;
    QVERIFY2(pages >= 6, qPrintable(QString::number(index.size())));
    if (damage == QLatin1String("empty")) {
        QVERIFY(index.resize(0));
    } else if (damage == QLatin1String("truncated")) {
        QVERIFY(index.resize(pages / 2 * pageSize));
    } else {
        QVERIFY(index.seek(pages / 2 * pageSize));
        QCOMPARE(index.write(QByteArray(pageSize, '\0')), pageSize);
    }
    index.close();

    FullTextPanel *panel = choosePanel();
    QVERIFY(panel);
    // Told in the panel, the file named, and the documents found once the own index is built.
    QTRY_VERIFY_WITH_TIMEOUT(panel->errorText().contains(told), 20000);
    QVERIFY2(panel->errorText().contains(QDir::toNativeSeparators(file)), qPrintable(panel->errorText()));
    QVERIFY(waitForIndex());
    FullTextCatalogue &fullText = m_fixture->window().fullText();
    QVERIFY(!fullText.isPrebuilt());
    QCOMPARE(fullText.file(), FullTextLocation::cacheFile(catalogue));
    search(panel, QStringLiteral("лечение"));
    QCOMPARE(m_fixture->shownBookIds(), TreatmentBooks);
}

void TestFullTextPanel::anotherCatalogueHasItsOwnIndex()
{
    FullTextPanel *panel = indexedPanel();
    QVERIFY(panel);
    search(panel, QStringLiteral("лечение"));
    QCOMPARE(m_fixture->shownBookIds(), TreatmentBooks);
    const QString firstIndex = m_fixture->window().fullText().file();

    // The same catalogue in another folder, whose PDF folder holds book 17's file only.
    QTemporaryDir other;
    const QString catalogue = other.filePath(QStringLiteral("books.mdb"));
    QVERIFY(QFile::copy(m_fixture->catalogueFile(), catalogue));
    QVERIFY(QDir(other.path()).mkdir(QStringLiteral("PDF")));
    QVERIFY(QFile::copy(m_fixture->folder() + QStringLiteral("/PDF/2001_3.pdf"), other.filePath(QStringLiteral("PDF/2001_3.pdf"))));
    QVERIFY(m_fixture->window().catalogueMenu().openCatalogue(catalogue));

    FullTextCatalogue &index = m_fixture->window().fullText();
    QVERIFY(index.file() != firstIndex);
    QVERIFY(waitForIndex());
    search(panel, QStringLiteral("лечение"));
    QCOMPARE(m_fixture->shownBookIds(), (QList<qint64>{17}));
    QVERIFY(m_fixture->window().ui()->bookListView->model()->index(0, BookListModel::TitleColumn).data(BookListRoles::Snippet).toString().contains(FullTextHit::hitStart));
}

void TestFullTextPanel::resultOpensAtItsFirstHitPage()
{
    FullTextPanel *panel = indexedPanel();
    QVERIFY(panel);
    search(panel, QStringLiteral("лечение"));
    QCOMPARE(m_fixture->shownBookIds(), TreatmentBooks);
    // Book 24 has its one hit on its second page.
    QVERIFY(m_fixture->selectBook(24));
    DocumentViewer *viewer = m_fixture->window().viewer();
    QSignalSpy opened(viewer, &DocumentViewer::openFinished);
    m_fixture->window().showDocument();
    QVERIFY(opened.count() > 0 || opened.wait(30000));
    QVERIFY(viewer->control()->isFinding());
    QCOMPARE(viewer->control()->findBar()->field()->text(), QStringLiteral("лечении"));
    QTRY_COMPARE(viewer->backend().currentPage(), 1);

    // A document found by the other search types opens as it always does.
    QVERIFY(loadList(m_fixture->window(), booksInOrder({1})));
    QVERIFY(m_fixture->selectBook(1));
    opened.clear();
    m_fixture->window().showDocument();
    QVERIFY(opened.count() > 0 || opened.wait(30000));
    QVERIFY(!viewer->control()->isFinding());
    QCOMPARE(viewer->backend().currentPage(), 0);

    // Each word found is marked, and F3 goes through them all.
    search(panel, QStringLiteral("лечение партнёров"));
    QCOMPARE(m_fixture->shownBookIds(), QList<qint64>{24});
    QVERIFY(m_fixture->selectBook(24));
    opened.clear();
    m_fixture->window().showDocument();
    QVERIFY(opened.count() > 0 || opened.wait(30000));
    QCOMPARE(viewer->control()->findBar()->field()->text(), QStringLiteral("лечении партнёров"));
    QTRY_COMPARE(viewer->control()->findBar()->countLabel()->text(), QStringLiteral("1 из 2"));
}

// A document shown before the search that finds it gets its words marked
// and its first hit page shown, without being opened again.
void TestFullTextPanel::resultMarksTheDocumentAlreadyShown()
{
    FullTextPanel *panel = indexedPanel();
    QVERIFY(panel);
    QVERIFY(loadList(m_fixture->window(), booksInOrder({24})));
    QVERIFY(m_fixture->selectBook(24));
    DocumentViewer *viewer = m_fixture->window().viewer();
    QSignalSpy opened(viewer, &DocumentViewer::openFinished);
    m_fixture->window().showDocument();
    QVERIFY(opened.count() > 0 || opened.wait(30000));
    QTRY_VERIFY(!viewer->isOpening());
    QVERIFY(!viewer->control()->isFinding());
    QCOMPARE(viewer->backend().currentPage(), 0);

    search(panel, QStringLiteral("лечение"));
    QCOMPARE(m_fixture->shownBookIds(), TreatmentBooks);
    QVERIFY(m_fixture->selectBook(24));
    m_fixture->window().showDocument();
    QVERIFY(!viewer->isOpening());
    QVERIFY(viewer->control()->isFinding());
    QCOMPARE(viewer->control()->findBar()->field()->text(), QStringLiteral("лечении"));
    QTRY_COMPARE(viewer->control()->findBar()->countLabel()->text(), QStringLiteral("1 из 1"));
    QTRY_COMPARE(viewer->backend().currentPage(), 1);

    // Shown again from the same result, it stays where the reader took it.
    viewer->control()->goToPage(0);
    m_fixture->window().showDocument();
    QCOMPARE(viewer->backend().currentPage(), 0);
}

FOLIO_TEST_MAIN(TestFullTextPanel)
#include "tst_fulltextpanel.moc"
