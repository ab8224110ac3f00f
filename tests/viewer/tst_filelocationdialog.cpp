// The file-location dialog: its fields, the checks before OK, the changed-
// file notice, storing both values, and closing without checks.

#include "DialogTestSupport.h"
#include "TestMain.h"
#include "TestEnvironment.h"

#include "widgets/MessageBoxes.h"
#include "base/PathSettings.h"
#include "base/SettingsStore.h"
#include "viewer/ButtonEdit.h"
#include "viewer/FileLocationDialog.h"

#include <QFileDialog>
#include <QFontDatabase>
#include <QAccessible>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QTemporaryDir>
#include <QToolButton>
#include <QtTest>

namespace {

// Gives an empty optional as long as nothing has been stored under `key`, which is how
// expectNothingChanged() tells "never written" from "written with the old value".
std::optional<QString> storedMachineText(const SettingKey<QString> &key)
{
    return SettingsStore::stored(key);
}

} // namespace

// Each test gets its own settings, temporary folder and two current paths from init(), then builds
// the dialog through shownDialog(), types into its boxes and clicks OK or closes it. The outcome
// is read in three places: the message boxes caught by a MessageBoxSpy, the paths in
// PathSettings::current(), and the values stored under DBFile and PDFPath. The last two are
// checked separately because a path can take effect in this run without having been stored.
class TestFileLocationDialog : public QObject
{
    Q_OBJECT

private slots:
    // Qt Test runs init() and cleanup() around every test function, and around every row of those
    // with a `_data` partner, so no state passes from one row to the next.
    void init();
    void cleanup();

    void showsTheCurrentLocations();
    void okWithNothingChangedStoresBoth();
    void changeOfLetterCaseOnlyIsNoChange();
    void changedDatabaseFileIsNoticed();
    void okRefusesAMissingDatabaseFile_data();
    void okRefusesAMissingDatabaseFile();
    void okRefusesAnEmptyPdfFolder();
    void pdfFolderNeedNotExist();
    void closesWithoutChecks_data();
    void closesWithoutChecks();
    void storingFailsAfterAChange_data();
    void storingFailsAfterAChange();
    void ellipsisButtonsRunTheDialogs();

private:
    std::unique_ptr<ScopedSettings> m_settings;
    std::unique_ptr<QTemporaryDir> m_dir;
    std::unique_ptr<FileLocationDialog> m_dialog;
    QString m_database;      // the current database file
    QString m_otherDatabase; // another existing one
    // Ends in a slash, the form in which the dialog also leaves a folder typed without one.
    QString m_pdfFolder;

    FileLocationDialog &shownDialog();
    // The lookups below go by object name and return null if no child has that name; the tests use
    // the result unchecked, so renaming a widget in the dialog means changing the name here too.
    ButtonEdit *databaseFileEdit() const { return m_dialog->findChild<ButtonEdit *>(QStringLiteral("databaseFileEdit")); }
    ButtonEdit *pdfFolderEdit() const { return m_dialog->findChild<ButtonEdit *>(QStringLiteral("pdfFolderEdit")); }
    QPushButton *button(const char *name) const { return m_dialog->findChild<QPushButton *>(QLatin1String(name)); }
    // The click is handled before this returns, notices included, so tests check the outcome on
    // the next line without waiting.
    void clickOk() { button("okButton")->click(); }
    void expectNothingChanged();
};

// Sets up two existing database files in different folders, an existing PDF folder, and the
// current paths that the dialog is expected to show. The current paths have to be set before
// shownDialog() is called.
void TestFileLocationDialog::init()
{
    m_settings = std::make_unique<ScopedSettings>();
    m_dir = std::make_unique<QTemporaryDir>();
    QVERIFY(m_dir->isValid());
    QDir root(m_dir->path());
    QVERIFY(root.mkpath("Каталог") && root.mkpath("other") && root.mkpath("PDF"));
    m_database = root.filePath("Каталог/books.mdb");
    m_otherDatabase = root.filePath("other/books.mdb");
    m_pdfFolder = root.filePath("PDF") + '/';
    // The third path differs from m_database only in letter case. Where file names are
    // case-sensitive it is a file of its own, so the path typed in
    // changeOfLetterCaseOnlyIsNoChange() exists there too; elsewhere it just opens the first file
    // again.
    for (const QString &path : {m_database, m_otherDatabase, root.filePath("Каталог/BOOKS.MDB")}) {
        QFile file(path);
        QVERIFY(file.open(QIODevice::WriteOnly));
    }
    PathSettings::current().databaseFile = m_database;
    PathSettings::current().pdfFolder = m_pdfFolder;
}

// Takes things down in the reverse order of their creation: the dialog goes first, while the
// folder and the settings it was working with still exist.
void TestFileLocationDialog::cleanup()
{
    m_dialog.reset();
    m_dir.reset();
    m_settings.reset();
}

// Uses show() rather than exec(), so control comes back to the test with the dialog open. The
// reference stays valid after the dialog is closed, until cleanup() or another call replaces
// m_dialog, which lets tests read result() afterwards.
FileLocationDialog &TestFileLocationDialog::shownDialog()
{
    m_dialog = std::make_unique<FileLocationDialog>(nullptr);
    m_dialog->show();
    return *m_dialog;
}

// Checks both the paths in use and the store. A failed check returns from this helper only, not
// from the calling test, so it is called as the last step.
void TestFileLocationDialog::expectNothingChanged()
{
    QCOMPARE(PathSettings::current().databaseFile, m_database);
    QCOMPARE(PathSettings::current().pdfFolder, m_pdfFolder);
    QVERIFY(!storedMachineText(Settings::DBFile));
    QVERIFY(!storedMachineText(Settings::PDFPath));
}

void TestFileLocationDialog::showsTheCurrentLocations()
{
    FileLocationDialog &dialog = shownDialog();
    QCOMPARE(dialog.windowTitle(), QStringLiteral("Размещение файлов"));
    QCOMPARE(dialog.font(), QFontDatabase::systemFont(QFontDatabase::GeneralFont));
    QCOMPARE(dialog.findChild<QLabel *>("siteLink")->text(), QStringLiteral("Файл базы данных:"));
    QCOMPARE(dialog.findChild<QLabel *>("mailLink")->text(), QStringLiteral("Каталог PDF-документов:"));
    QCOMPARE(databaseFileEdit()->text(), m_database);
    QCOMPARE(pdfFolderEdit()->text(), m_pdfFolder);
    QCOMPARE(button("okButton")->text(), QStringLiteral("ОК"));
    QVERIFY(button("okButton")->isDefault());
    QCOMPARE(button("cancelButton")->text(), QStringLiteral("Отмена"));
    // Equal minimum and maximum sizes mean that the user cannot resize the dialog.
    QCOMPARE(dialog.minimumSize(), dialog.maximumSize());
    QVERIFY(dialog.width() >= 361 && dialog.height() >= 166);
    // A screen reader tells the boxes and their two «Обзор…» buttons apart.
    const auto name = [](QWidget *widget) { return QAccessible::queryAccessibleInterface(widget)->text(QAccessible::Name); };
    QCOMPARE(name(databaseFileEdit()->lineEdit()), QStringLiteral("Файл базы данных"));
    QCOMPARE(name(pdfFolderEdit()->lineEdit()), QStringLiteral("Каталог PDF-документов"));
    QCOMPARE(name(databaseFileEdit()->button()), QStringLiteral("Обзор…: Файл базы данных"));
    QCOMPARE(name(pdfFolderEdit()->button()), QStringLiteral("Обзор…: Каталог PDF-документов"));
}

// Nothing is stored when the test starts, so finding both values afterwards shows that OK writes
// them even if neither box was edited.
void TestFileLocationDialog::okWithNothingChangedStoresBoth()
{
    FileLocationDialog &dialog = shownDialog();
    MessageBoxSpy boxes;
    clickOk();
    QVERIFY(!dialog.isVisible());
    QCOMPARE(dialog.result(), int(QDialog::Accepted));
    QVERIFY(boxes.seen.isEmpty());
    QCOMPARE(storedMachineText(Settings::DBFile), m_database);
    QCOMPARE(storedMachineText(Settings::PDFPath), m_pdfFolder);
}

// The typed path ends in BOOKS.MDB and the current one in books.mdb. The file exists, so OK goes
// through, but no notice appears, and the old spelling stays both in use and in the store.
void TestFileLocationDialog::changeOfLetterCaseOnlyIsNoChange()
{
    shownDialog();
    MessageBoxSpy boxes;
    databaseFileEdit()->setText(m_dir->filePath("Каталог/BOOKS.MDB"));
    clickOk();
    QVERIFY(boxes.seen.isEmpty());
    QCOMPARE(PathSettings::current().databaseFile, m_database);
    QCOMPARE(storedMachineText(Settings::DBFile), m_database);
}

void TestFileLocationDialog::changedDatabaseFileIsNoticed()
{
    FileLocationDialog &dialog = shownDialog();
    MessageBoxSpy boxes;
    databaseFileEdit()->setText(m_otherDatabase);
    clickOk();
    // The count is checked before at(0) is used, because at() must not be called with an index
    // outside the list.
    QCOMPARE(boxes.seen.size(), 1);
    QCOMPARE(boxes.seen.at(0).caption, QStringLiteral("Предупреждение"));
    QCOMPARE(boxes.seen.at(0).icon, QMessageBox::Information);
    QCOMPARE(boxes.seen.at(0).text,
             QStringLiteral("Вы изменили размещение файла базы данных.\nИзменение вступит в силу при следующем "
                            "запуске программы."));
    QCOMPARE(boxes.seen.at(0).owner, &dialog);
    QVERIFY(!dialog.isVisible());
    QCOMPARE(PathSettings::current().databaseFile, m_otherDatabase);
    QCOMPARE(storedMachineText(Settings::DBFile), m_otherDatabase);
    QCOMPARE(storedMachineText(Settings::PDFPath), m_pdfFolder);
}

void TestFileLocationDialog::okRefusesAMissingDatabaseFile_data()
{
    QTest::addColumn<QString>("typed");
    QTest::newRow("empty") << "";
    QTest::newRow("no such file") << "Каталог/nothing.mdb";
    // This path exists, so the row shows that existence alone is not enough: it has to be a file.
    QTest::newRow("a folder") << "Каталог";
}

void TestFileLocationDialog::okRefusesAMissingDatabaseFile()
{
    QFETCH(QString, typed);
    FileLocationDialog &dialog = shownDialog();
    MessageBoxSpy boxes;
    // An empty text is set directly. Passed through filePath() it would become the path of the
    // temporary folder, and the row would only repeat the "a folder" case.
    databaseFileEdit()->setText(typed.isEmpty() ? QString() : m_dir->filePath(typed));
    // An empty PDF folder too: the database file is checked first, alone.
    pdfFolderEdit()->setText(QString());
    clickOk();
    QVERIFY(dialog.isVisible());
    QCOMPARE(boxes.seen.size(), 1);
    QCOMPARE(boxes.seen.at(0).caption, QStringLiteral("Ошибка"));
    QCOMPARE(boxes.seen.at(0).icon, QMessageBox::Critical);
    QCOMPARE(boxes.seen.at(0).text,
             QStringLiteral("Указанный файл БД не существует.\nПожалуйста, укажите другой файл."));
    QCOMPARE(boxes.seen.at(0).owner, &dialog);
    expectNothingChanged();
}

// Unlike a missing database file, an empty folder box brings up no message: the dialog stays open
// and the focus moves to the box to be filled.
void TestFileLocationDialog::okRefusesAnEmptyPdfFolder()
{
    FileLocationDialog &dialog = shownDialog();
    MessageBoxSpy boxes;
    pdfFolderEdit()->setText(QString());
    // Puts the focus elsewhere first, since otherwise the folder box might already have it and the
    // check below would prove nothing. click() does not move the focus by itself.
    button("okButton")->setFocus();
    clickOk();
    QVERIFY(dialog.isVisible());
    QVERIFY(boxes.seen.isEmpty());
    // focusWidget() names the child that would have the focus within this window, so the check
    // does not depend on the window being active.
    QCOMPARE(dialog.focusWidget(), pdfFolderEdit()->lineEdit());
    expectNothingChanged();
}

// The folder "на диске" is never created, yet OK accepts it. The path also gains its closing
// slash: "…/на диске" is used and stored as "…/на диске/".
void TestFileLocationDialog::pdfFolderNeedNotExist()
{
    FileLocationDialog &dialog = shownDialog();
    MessageBoxSpy boxes;
    const QString folder = m_dir->filePath("на диске");
    pdfFolderEdit()->setText(folder);
    clickOk();
    QVERIFY(!dialog.isVisible());
    QVERIFY(boxes.seen.isEmpty());
    QCOMPARE(PathSettings::current().pdfFolder, folder + '/');
    QCOMPARE(storedMachineText(Settings::PDFPath), folder + '/');
}

void TestFileLocationDialog::closesWithoutChecks_data()
{
    addCloseWays();
}

void TestFileLocationDialog::closesWithoutChecks()
{
    QFETCH(CloseWay, way);
    FileLocationDialog &dialog = shownDialog();
    MessageBoxSpy boxes;
    // A database file that does not exist and no PDF folder: a user who
    // typed a wrong path can still leave.
    databaseFileEdit()->setText(m_dir->filePath("nothing.mdb"));
    pdfFolderEdit()->setText(QString());
    // Closing starts from inside the box holding the wrong path, so leaving that box must not set
    // off a check either.
    databaseFileEdit()->setFocus();
    closeBy(dialog, way);
    QVERIFY(!dialog.isVisible());
    QCOMPARE(dialog.result(), int(QDialog::Rejected));
    QVERIFY(boxes.seen.isEmpty());
    expectNothingChanged();
}

// The two rows break the store at different steps, opening the key and writing the value; the user
// is expected to see the same boxes for both.
void TestFileLocationDialog::storingFailsAfterAChange_data()
{
    QTest::addColumn<StoreFault>("fault");
    QTest::newRow("key does not open") << StoreFault::KeyNotWritable;
    QTest::newRow("write fails") << StoreFault::WriteFails;
}

void TestFileLocationDialog::storingFailsAfterAChange()
{
    QFETCH(StoreFault, fault);
    // The store is broken before OK is clicked, and the test stops here if that could not be done,
    // as the write would then succeed and the second box would not appear.
    QVERIFY(breakMachineStore(*m_settings, fault));
    FileLocationDialog &dialog = shownDialog();
    MessageBoxSpy boxes;
    databaseFileEdit()->setText(m_otherDatabase);
    pdfFolderEdit()->setText(m_dir->filePath("new"));
    clickOk();

    // The notice first, then one failure: after the failed write of DBFile,
    // PDFPath is not tried.
    QCOMPARE(boxes.seen.size(), 2);
    QCOMPARE(boxes.seen.at(0).icon, QMessageBox::Information);
    QCOMPARE(boxes.seen.at(1).caption, QStringLiteral("Ошибка"));
    QCOMPARE(boxes.seen.at(1).icon, QMessageBox::Critical);
    QCOMPARE(boxes.seen.at(1).text, MessageBoxes::displayText(SettingsStore::StorageFailureText));
    QCOMPARE(boxes.seen.at(1).owner, &dialog);
    // The values hold for this run all the same.
    QVERIFY(!dialog.isVisible());
    QCOMPARE(PathSettings::current().databaseFile, m_otherDatabase);
    QCOMPARE(PathSettings::current().pdfFolder, m_dir->filePath("new") + '/');
}

// Each answer is set up before its button is clicked, because the click opens a modal dialog and
// does not return until that is closed. The lambdas run during the click, so they can capture
// locals by reference.
void TestFileLocationDialog::ellipsisButtonsRunTheDialogs()
{
    shownDialog();
    QStringList filters;
    answerNextModal([&](QWidget *modal) {
        auto *files = qobject_cast<QFileDialog *>(modal);
        QVERIFY(files);
        filters = files->nameFilters();
        files->selectFile(m_otherDatabase);
        // accept() is protected in QFileDialog but public in QDialog, hence the cast; the call is
        // virtual and still reaches the file dialog's own version.
        static_cast<QDialog *>(files)->accept();
    });
    databaseFileEdit()->button()->click();
    QCOMPARE(filters, QStringList{QStringLiteral("Файлы БД books.mdb (books.mdb)")});
    QCOMPARE(databaseFileEdit()->text(), m_otherDatabase);

    QString title;
    answerNextModal([&](QWidget *modal) {
        auto *browser = qobject_cast<QFileDialog *>(modal);
        QVERIFY(browser);
        title = browser->windowTitle();
        static_cast<QDialog *>(browser)->reject();
    });
    pdfFolderEdit()->button()->click();
    QCOMPARE(title, QStringLiteral("Выбор папки"));
    // The folder dialog was rejected, so the box must keep its text and not be emptied by the
    // empty answer.
    QCOMPARE(pdfFolderEdit()->text(), m_pdfFolder);
    // Nothing is applied before OK.
    expectNothingChanged();
}

FOLIO_TEST_MAIN(TestFileLocationDialog)
#include "tst_filelocationdialog.moc"
