// The file-location dialog: its fields, the checks before OK, the changed-
// file notice, storing both values, and closing without checks.

#include "DialogTestSupport.h"
#include "TestMain.h"
#include "TestEnvironment.h"

#include "base/MessageBoxes.h"
#include "base/PathSettings.h"
#include "base/SettingsStore.h"
#include "viewer/ButtonEdit.h"
#include "viewer/FileLocUnit.h"

#include <QFileDialog>
#include <QFontDatabase>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QTemporaryDir>
#include <QToolButton>
#include <QtTest>

namespace {

// Keeps the optional, so a test can tell a key with nothing stored from one holding a text:
// `!storedMachineText(key)` holds when there is no value, and a comparison with a QString fails on
// a missing value as well as on a different one.
std::optional<QString> storedMachineText(const SettingKey<QString> &key)
{
    return SettingsStore::stored(key);
}

} // namespace

// Qt Test calls init() and cleanup() around every test function and every data row, so a row
// starts with fresh settings, files and no dialog. A test shows the dialog, edits its fields,
// presses a button, and then compares three things: the boxes seen, the values in
// PathSettings::current() and the stored ones.
class TestFileLocUnit : public QObject
{
    Q_OBJECT

private slots:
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
    // Null until shownDialog() runs. The accessors below dereference it unchecked, so a test calls
    // shownDialog() before using them.
    std::unique_ptr<TfrmSettings> m_dialog;
    QString m_database;      // the current database file
    QString m_otherDatabase; // another existing one
    // Ends with '/', the form in which the dialog keeps the folder, so an untouched value compares
    // equal after OK.
    QString m_pdfFolder;

    // Builds a new dialog from the current PathSettings; the reference stays valid until cleanup()
    // or the next call.
    TfrmSettings &shownDialog();
    // Found by object name: findChild() gives null if the dialog's child is renamed, and the tests
    // would then dereference null.
    ButtonEdit *editDBFile() const { return m_dialog->findChild<ButtonEdit *>(QStringLiteral("editDBFile")); }
    ButtonEdit *editPDFPath() const { return m_dialog->findChild<ButtonEdit *>(QStringLiteral("editPDFPath")); }
    QPushButton *button(const char *name) const { return m_dialog->findChild<QPushButton *>(QLatin1String(name)); }
    // click() runs the dialog's whole OK handling before it returns, so results can be checked on
    // the next line. The tests create their MessageBoxSpy first, to have it in place when a box
    // comes up.
    void clickOk() { button("btnOk")->click(); }
    void expectNothingChanged();
};

void TestFileLocUnit::init()
{
    // Comes first, so that whatever the test stores afterwards lands in the scoped settings.
    m_settings = std::make_unique<ScopedSettings>();
    m_dir = std::make_unique<QTemporaryDir>();
    QVERIFY(m_dir->isValid());
    QDir root(m_dir->path());
    QVERIFY(root.mkpath("Каталог") && root.mkpath("other") && root.mkpath("PDF"));
    m_database = root.filePath("Каталог/books.mdb");
    m_otherDatabase = root.filePath("other/books.mdb");
    m_pdfFolder = root.filePath("PDF") + '/';
    // BOOKS.MDB is created beside books.mdb because on a case-sensitive file system it is a
    // separate file. Without it the letter-case test would fail the existence check before
    // reaching the comparison it is about.
    for (const QString &path : {m_database, m_otherDatabase, root.filePath("Каталог/BOOKS.MDB")}) {
        QFile file(path);
        // Opening for writing creates an empty file, which is enough: the dialog's check is about
        // existence, not content.
        QVERIFY(file.open(QIODevice::WriteOnly));
    }
    // These values are shared by the whole process, so setting them here also wipes what the
    // previous test left. Nothing is written to the store, which is why a stored value found later
    // must come from OK.
    PathSettings::current().databaseFile = m_database;
    PathSettings::current().pdfFolder = m_pdfFolder;
}

void TestFileLocUnit::cleanup()
{
    // The dialog goes first, while the folder and the settings it was built on still exist.
    m_dialog.reset();
    m_dir.reset();
    m_settings.reset();
}

TfrmSettings &TestFileLocUnit::shownDialog()
{
    m_dialog = std::make_unique<TfrmSettings>(nullptr);
    m_dialog->show();
    return *m_dialog;
}

// A failed QCOMPARE or QVERIFY here returns from this helper, not from the calling test, so
// callers use it as their last step.
void TestFileLocUnit::expectNothingChanged()
{
    QCOMPARE(PathSettings::current().databaseFile, m_database);
    QCOMPARE(PathSettings::current().pdfFolder, m_pdfFolder);
    QVERIFY(!storedMachineText(Settings::DBFile));
    QVERIFY(!storedMachineText(Settings::PDFPath));
}

void TestFileLocUnit::showsTheCurrentLocations()
{
    TfrmSettings &dialog = shownDialog();
    QCOMPARE(dialog.windowTitle(), QStringLiteral("Размещение файлов"));
    QCOMPARE(dialog.font(), QFontDatabase::systemFont(QFontDatabase::GeneralFont));
    QCOMPARE(dialog.findChild<QLabel *>("cxLabel1")->text(), QStringLiteral("Файл базы данных:"));
    QCOMPARE(dialog.findChild<QLabel *>("cxLabel2")->text(), QStringLiteral("Каталог PDF-документов:"));
    QCOMPARE(editDBFile()->text(), m_database);
    QCOMPARE(editPDFPath()->text(), m_pdfFolder);
    QCOMPARE(button("btnOk")->text(), QStringLiteral("ОК"));
    QVERIFY(button("btnOk")->isDefault());
    QCOMPARE(button("btnCancel")->text(), QStringLiteral("Отмена"));
    // Equal minimum and maximum mean that the user cannot resize the dialog. The next check sets
    // just a lower bound on its size.
    QCOMPARE(dialog.minimumSize(), dialog.maximumSize());
    QVERIFY(dialog.width() >= 361 && dialog.height() >= 166);
}

void TestFileLocUnit::okWithNothingChangedStoresBoth()
{
    TfrmSettings &dialog = shownDialog();
    MessageBoxSpy boxes;
    clickOk();
    QVERIFY(!dialog.isVisible());
    QCOMPARE(dialog.result(), int(QDialog::Accepted));
    QVERIFY(boxes.seen.isEmpty());
    QCOMPARE(storedMachineText(Settings::DBFile), m_database);
    QCOMPARE(storedMachineText(Settings::PDFPath), m_pdfFolder);
}

void TestFileLocUnit::changeOfLetterCaseOnlyIsNoChange()
{
    shownDialog();
    MessageBoxSpy boxes;
    editDBFile()->setText(m_dir->filePath("Каталог/BOOKS.MDB"));
    clickOk();
    QVERIFY(boxes.seen.isEmpty());
    // The typed spelling is dropped: both the running value and the stored one keep "books.mdb",
    // not "BOOKS.MDB".
    QCOMPARE(PathSettings::current().databaseFile, m_database);
    QCOMPARE(storedMachineText(Settings::DBFile), m_database);
}

void TestFileLocUnit::changedDatabaseFileIsNoticed()
{
    TfrmSettings &dialog = shownDialog();
    MessageBoxSpy boxes;
    editDBFile()->setText(m_otherDatabase);
    clickOk();
    QCOMPARE(boxes.seen.size(), 1);
    QCOMPARE(boxes.seen.at(0).caption, QStringLiteral("Предупреждение"));
    QCOMPARE(boxes.seen.at(0).icon, QMessageBox::Information);
    QCOMPARE(boxes.seen.at(0).text,
             QStringLiteral("Вы изменили размещение файла базы данных.\nИзменение вступит в силу при следующем "
                            "запуске программы."));
    QCOMPARE(boxes.seen.at(0).owner, &dialog);
    QVERIFY(!dialog.isVisible());
    // The running value changes at once, although the notice speaks of the next start.
    QCOMPARE(PathSettings::current().databaseFile, m_otherDatabase);
    QCOMPARE(storedMachineText(Settings::DBFile), m_otherDatabase);
    QCOMPARE(storedMachineText(Settings::PDFPath), m_pdfFolder);
}

void TestFileLocUnit::okRefusesAMissingDatabaseFile_data()
{
    QTest::addColumn<QString>("typed");
    QTest::newRow("empty") << "";
    QTest::newRow("no such file") << "Каталог/nothing.mdb";
    // The folder exists, so this row fails if the dialog checks for mere existence instead of a
    // file.
    QTest::newRow("a folder") << "Каталог";
}

void TestFileLocUnit::okRefusesAMissingDatabaseFile()
{
    QFETCH(QString, typed);
    TfrmSettings &dialog = shownDialog();
    MessageBoxSpy boxes;
    // An empty name is not passed to filePath(), which would give the temporary folder's own path
    // and turn this row into another folder case.
    editDBFile()->setText(typed.isEmpty() ? QString() : m_dir->filePath(typed));
    // An empty PDF folder too: the database file is checked first, alone.
    editPDFPath()->setText(QString());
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

void TestFileLocUnit::okRefusesAnEmptyPdfFolder()
{
    TfrmSettings &dialog = shownDialog();
    MessageBoxSpy boxes;
    editPDFPath()->setText(QString());
    // Focus is put elsewhere first, so finding it in the folder field below proves that the
    // refusal moved it there.
    button("btnOk")->setFocus();
    clickOk();
    QVERIFY(dialog.isVisible());
    QVERIFY(boxes.seen.isEmpty());
    QCOMPARE(dialog.focusWidget(), editPDFPath()->lineEdit());
    expectNothingChanged();
}

void TestFileLocUnit::pdfFolderNeedNotExist()
{
    TfrmSettings &dialog = shownDialog();
    MessageBoxSpy boxes;
    // Typed without a final slash and not created on disk; OK accepts it and adds the '/'. The
    // database field keeps its valid value, since that check comes first.
    const QString folder = m_dir->filePath("на диске");
    editPDFPath()->setText(folder);
    clickOk();
    QVERIFY(!dialog.isVisible());
    QVERIFY(boxes.seen.isEmpty());
    QCOMPARE(PathSettings::current().pdfFolder, folder + '/');
    QCOMPARE(storedMachineText(Settings::PDFPath), folder + '/');
}

void TestFileLocUnit::closesWithoutChecks_data()
{
    addCloseWays();
}

void TestFileLocUnit::closesWithoutChecks()
{
    QFETCH(CloseWay, way);
    TfrmSettings &dialog = shownDialog();
    MessageBoxSpy boxes;
    // A database file that does not exist and no PDF folder: a user who
    // typed a wrong path can still leave.
    editDBFile()->setText(m_dir->filePath("nothing.mdb"));
    editPDFPath()->setText(QString());
    // closeBy() sends Esc to the focused widget, so this row also shows that the key gets from the
    // edit field to the dialog.
    editDBFile()->setFocus();
    closeBy(dialog, way);
    QVERIFY(!dialog.isVisible());
    QCOMPARE(dialog.result(), int(QDialog::Rejected));
    QVERIFY(boxes.seen.isEmpty());
    expectNothingChanged();
}

void TestFileLocUnit::storingFailsAfterAChange_data()
{
    QTest::addColumn<StoreFault>("fault");
    QTest::newRow("key does not open") << StoreFault::KeyNotWritable;
    QTest::newRow("write fails") << StoreFault::WriteFails;
}

void TestFileLocUnit::storingFailsAfterAChange()
{
    QFETCH(StoreFault, fault);
    // Done before the dialog exists, so the store is already broken when OK tries to write. Both
    // faults must lead to the same boxes and values.
    QVERIFY(breakMachineStore(*m_settings, fault));
    TfrmSettings &dialog = shownDialog();
    MessageBoxSpy boxes;
    editDBFile()->setText(m_otherDatabase);
    editPDFPath()->setText(m_dir->filePath("new"));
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

void TestFileLocUnit::ellipsisButtonsRunTheDialogs()
{
    shownDialog();
    QStringList filters;
    // Set up before the click, because the click does not return until the modal dialog is closed.
    // The lambda may therefore capture locals by reference.
    answerNextModal([&](QWidget *modal) {
        auto *files = qobject_cast<QFileDialog *>(modal);
        QVERIFY(files);
        filters = files->nameFilters();
        files->selectFile(m_otherDatabase);
        // accept() is protected in QFileDialog but public in QDialog; being virtual, it still runs
        // the file dialog's own version through the cast.
        static_cast<QDialog *>(files)->accept();
    });
    editDBFile()->button()->click();
    QCOMPARE(filters, QStringList{QStringLiteral("Файлы БД books.mdb (books.mdb)")});
    QCOMPARE(editDBFile()->text(), m_otherDatabase);

    QString title;
    answerNextModal([&](QWidget *modal) {
        auto *browser = qobject_cast<QFileDialog *>(modal);
        QVERIFY(browser);
        title = browser->windowTitle();
        // Cancelling must leave the field as it was, which the comparison with m_pdfFolder checks.
        static_cast<QDialog *>(browser)->reject();
    });
    editPDFPath()->button()->click();
    QCOMPARE(title, QStringLiteral("Выбор папки"));
    QCOMPARE(editPDFPath()->text(), m_pdfFolder);
    // Nothing is applied before OK.
    expectNothingChanged();
}

FOLIO_TEST_MAIN(TestFileLocUnit)
#include "tst_FileLocUnit.moc"
