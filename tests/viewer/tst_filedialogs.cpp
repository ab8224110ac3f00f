// The main window's two shared file dialogs, driven as a user would.

#include "TestEnvironment.h"
#include "TestMain.h"

#include "viewer/FileDialogs.h"

#include <QAbstractItemView>
#include <QComboBox>
#include <QFileDialog>
#include <QLineEdit>
#include <QSortFilterProxyModel>
#include <QTemporaryDir>
#include <QtTest>

namespace {

void touch(const QString &path)
{
    QFile file(path);
    QVERIFY(file.open(QIODevice::WriteOnly));
}

// The names the dialog lists in its current folder, once it has read it.
QStringList listedNames(QFileDialog *dialog)
{
    auto *list = dialog->findChild<QAbstractItemView *>(QStringLiteral("listView"));
    QStringList names;
    if (!list)
        return names;
    QAbstractItemModel *model = list->model();
    const QModelIndex root = list->rootIndex();
    for (int row = 0; row < model->rowCount(root); ++row)
        names.append(model->index(row, 0, root).data().toString());
    names.sort();
    return names;
}

// The dialog selects its start file in the list once it has read the
// folder, and that selection fills the name box: wait for it before typing.
bool waitForPreselection(QFileDialog *dialog)
{
    auto *list = dialog->findChild<QAbstractItemView *>(QStringLiteral("listView"));
    return list && QTest::qWaitFor([list] { return list->selectionModel()->hasSelection(); }, 5000);
}

// Answers the next file dialog with `act` and notes what it looked like.
struct SeenDialog
{
    QString title;
    QStringList filters;
    QString defaultSuffix;
    QFileDialog::FileMode mode = QFileDialog::AnyFile;
    bool native = true;
    QString directory;
    QStringList listed;
    QString acceptText;
    QString shownFilter;
};

// The folder is read in the background: the listing is taken once it is
// `expectedListing`, or after a while, whatever it is then.
void answerFileDialog(SeenDialog *seen, const QStringList &expectedListing, std::function<void(QFileDialog *)> act)
{
    answerNextModal([seen, expectedListing, act](QWidget *modal) {
        auto *dialog = qobject_cast<QFileDialog *>(modal);
        if (!dialog) {
            modal->close();
            return;
        }
        seen->title = dialog->windowTitle();
        seen->filters = dialog->nameFilters();
        seen->defaultSuffix = dialog->defaultSuffix();
        seen->mode = dialog->fileMode();
        seen->native = !dialog->testOption(QFileDialog::DontUseNativeDialog);
        seen->directory = dialog->directory().absolutePath();
        seen->acceptText = dialog->labelText(QFileDialog::Accept);
        if (auto *types = dialog->findChild<QComboBox *>(QStringLiteral("fileTypeCombo")))
            seen->shownFilter = types->currentText();
        // A listing that never matches is compared, and shown, by the test.
        (void)QTest::qWaitFor([&] { return listedNames(dialog) == expectedListing; }, 5000);
        seen->listed = listedNames(dialog);
        act(dialog);
    });
}

// QFileDialog hides its accept(); a user's click on "Открыть" reaches it.
void accept(QFileDialog *dialog)
{
    static_cast<QDialog *>(dialog)->accept();
}

} // namespace

// Folders to move through, and of the files only books.mdb.
const QStringList CatalogueListing{QStringLiteral("books.mdb"), QStringLiteral("Архив")};
const QStringList FolderListing{QStringLiteral("Архив")};

class TestFileDialogs : public QObject
{
    Q_OBJECT

private slots:
    void init();
    void databaseDialogListsOnlyTheCatalogue();
    void databaseDialogTakesANameThatDoesNotExist();
    void databaseDialogCancelled();
    void folderDialogGivesTheChosenFolder();
    void folderDialogCancelled();

private:
    std::unique_ptr<QTemporaryDir> m_dir;
};

void TestFileDialogs::init()
{
    m_dir = std::make_unique<QTemporaryDir>();
    QVERIFY(m_dir->isValid());
    touch(m_dir->filePath("books.mdb"));
    touch(m_dir->filePath("other.mdb"));
    touch(m_dir->filePath("books.txt"));
    QVERIFY(QDir(m_dir->path()).mkdir("Архив"));
}

void TestFileDialogs::databaseDialogListsOnlyTheCatalogue()
{
    SeenDialog seen;
    answerFileDialog(&seen, CatalogueListing, [](QFileDialog *dialog) { accept(dialog); });
    const QString chosen = FileDialogs::openDatabaseFile(nullptr, m_dir->filePath("books.mdb"));

    QCOMPARE(seen.filters, QStringList{QStringLiteral("Файлы БД books.mdb (books.mdb)")});
    QCOMPARE(seen.shownFilter, QStringLiteral("Файлы БД books.mdb"));
    QCOMPARE(seen.defaultSuffix, QStringLiteral("mdb"));
    QVERIFY(!seen.native);
    QCOMPARE(seen.acceptText, QStringLiteral("Открыть"));
    QCOMPARE(seen.directory, QDir(m_dir->path()).absolutePath());
    QCOMPARE(seen.listed, CatalogueListing);
    // The start file is preselected: accepting at once gives it back.
    QCOMPARE(chosen, m_dir->filePath("books.mdb"));
}

void TestFileDialogs::databaseDialogTakesANameThatDoesNotExist()
{
    SeenDialog seen;
    answerFileDialog(&seen, CatalogueListing, [](QFileDialog *dialog) {
        QVERIFY(waitForPreselection(dialog));
        // Typed, as a user types: into the focused name box, which clears the list's selection.
        auto *name = dialog->findChild<QLineEdit *>(QStringLiteral("fileNameEdit"));
        dialog->activateWindow();
        name->setFocus();
        QTRY_VERIFY(name->hasFocus());
        name->clear();
        QTest::keyClicks(name, QStringLiteral("new"));
        accept(dialog);
    });
    // A start path whose file is gone still opens in its folder.
    const QString chosen = FileDialogs::openDatabaseFile(nullptr, m_dir->filePath("gone/books.mdb"));
    QCOMPARE(seen.directory, QDir(m_dir->path()).absolutePath());
    QCOMPARE(chosen, m_dir->filePath("new.mdb"));
}

void TestFileDialogs::databaseDialogCancelled()
{
    SeenDialog seen;
    answerFileDialog(&seen, CatalogueListing, [](QFileDialog *dialog) { dialog->reject(); });
    QCOMPARE(FileDialogs::openDatabaseFile(nullptr, m_dir->filePath("books.mdb")), QString());
    QVERIFY(!seen.title.isEmpty());
}

void TestFileDialogs::folderDialogGivesTheChosenFolder()
{
    SeenDialog seen;
    answerFileDialog(&seen, FolderListing, [](QFileDialog *dialog) {
        dialog->findChild<QLineEdit *>(QStringLiteral("fileNameEdit"))->setText(QStringLiteral("Архив"));
        accept(dialog);
    });
    const QString chosen = FileDialogs::browsePdfFolder(nullptr, m_dir->path());
    QCOMPARE(seen.title, QStringLiteral("Выбор папки"));
    QCOMPARE(seen.mode, QFileDialog::Directory);
    QVERIFY(!seen.native);
    QCOMPARE(seen.directory, QDir(m_dir->path()).absolutePath());
    // Folders only.
    QCOMPARE(seen.listed, FolderListing);
    QCOMPARE(chosen, m_dir->filePath("Архив"));
}

void TestFileDialogs::folderDialogCancelled()
{
    SeenDialog seen;
    answerFileDialog(&seen, FolderListing, [](QFileDialog *dialog) { dialog->reject(); });
    QCOMPARE(FileDialogs::browsePdfFolder(nullptr, m_dir->path()), QString());
    QCOMPARE(seen.title, QStringLiteral("Выбор папки"));
}

FOLIO_TEST_MAIN(TestFileDialogs)
#include "tst_filedialogs.moc"
