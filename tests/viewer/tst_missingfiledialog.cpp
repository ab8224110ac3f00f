// The missing-file dialog: its message, the checks before OK, storing the
// folder, and closing without checks.

#include "DialogTestSupport.h"
#include "TestMain.h"
#include "TestEnvironment.h"

#include "widgets/MessageBoxes.h"
#include "base/PathSettings.h"
#include "base/SettingsStore.h"
#include "viewer/ButtonEdit.h"
#include "viewer/MissingFileDialog.h"

#include <QFileDialog>
#include <QFontDatabase>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QTemporaryDir>
#include <QToolButton>
#include <QtTest>

// Runs a MissingFileDialog against a temporary directory holding two folders, one empty and one
// with abc.pdf. Before each test init() builds the folders and points PathSettings at the empty
// one; the test then calls shownDialog(), drives the widgets it looks up by object name, and
// compares the dialog's result with PathSettings and SettingsStore. The lookup helpers go through
// m_dialog, so shownDialog() has to come before them. Functions ending in _data supply the rows
// that the test of the same name fetches.
class TestMissingFileDialog : public QObject
{
    Q_OBJECT

private slots:
    void init();
    void cleanup();

    void showsWhereTheFileWasSought();
    void okChecksTheFolder_data();
    void okChecksTheFolder();
    void okStoresTheFolder_data();
    void okStoresTheFolder();
    void closesWithoutChecks_data();
    void closesWithoutChecks();
    void storageFailureIsReported_data();
    void storageFailureIsReported();
    void ellipsisButtonBrowsesForTheFolder();

private:
    // Members are destroyed in reverse order, so the dialog goes before the directory and the
    // settings, the same order cleanup() keeps.
    std::unique_ptr<ScopedSettings> m_settings;
    std::unique_ptr<QTemporaryDir> m_dir;
    std::unique_ptr<MissingFileDialog> m_dialog;
    QString m_oldFolder; // where the file was sought: it is not there
    QString m_folder;    // where it lies

    // The reference stays valid until the next call or cleanup(), since m_dialog owns the dialog.
    MissingFileDialog &shownDialog();
    // findChild() gives null when no child has that object name, so renaming a widget in the
    // dialog breaks these helpers at their first use.
    ButtonEdit *pdfFolderEdit() const { return m_dialog->findChild<ButtonEdit *>(QStringLiteral("pdfFolderEdit")); }
    QLabel *messageLabel() const { return m_dialog->findChild<QLabel *>(QStringLiteral("messageLabel")); }
    QPushButton *okButton() const { return m_dialog->findChild<QPushButton *>(QStringLiteral("okButton")); }
    QPushButton *cancelButton() const { return m_dialog->findChild<QPushButton *>(QStringLiteral("cancelButton")); }
    void typeFolder(const QString &text) { pdfFolderEdit()->setText(text); }
    void clickOk() { okButton()->click(); }
};

void TestMissingFileDialog::init()
{
    m_settings = std::make_unique<ScopedSettings>();
    m_dir = std::make_unique<QTemporaryDir>();
    QVERIFY(m_dir->isValid());
    QDir root(m_dir->path());
    QVERIFY(root.mkpath("old") && root.mkpath("Документы"));
    // This path ends in a separator and m_folder does not, so the tests append "abc.pdf" directly
    // here but add a '/' to m_folder.
    m_oldFolder = root.filePath("old") + '/';
    m_folder = root.filePath("Документы");
    // An empty file is enough for OK to accept the folder. Opening creates it, and the destructor
    // closes it when init() returns.
    QFile file(m_folder + "/abc.pdf");
    QVERIFY(file.open(QIODevice::WriteOnly));
    PathSettings::current().pdfFolder = m_oldFolder;
}

void TestMissingFileDialog::cleanup()
{
    m_dialog.reset();
    m_dir.reset();
    m_settings.reset();
}

MissingFileDialog &TestMissingFileDialog::shownDialog()
{
    m_dialog = std::make_unique<MissingFileDialog>(nullptr);
    m_dialog->FileName = QStringLiteral("abc.pdf");
    m_dialog->show();
    return *m_dialog;
}

void TestMissingFileDialog::showsWhereTheFileWasSought()
{
    // A stored folder without a separator at its end is joined with one.
    PathSettings::current().pdfFolder = m_dir->filePath("old");
    MissingFileDialog &dialog = shownDialog();
    QCOMPARE(dialog.windowTitle(), QStringLiteral("Размещение PDF-документов"));
    QCOMPARE(dialog.font(), QFontDatabase::systemFont(QFontDatabase::GeneralFont));
    QCOMPARE(pdfFolderEdit()->text(), m_dir->filePath("old"));
    // The field shows the folder as stored, ".../old", while the message must read
    // ".../old/abc.pdf" with exactly one separator.
    QCOMPARE(messageLabel()->text(),
             QStringLiteral("Файл %1 не найден. Пожалуйста, укажите путь к файлу. Если файлы размещены на "
                            "компакт-диске, пожалуйста, вставьте нужный диск в дисковод.")
                 .arg(m_oldFolder + "abc.pdf"));
    QVERIFY(okButton()->isDefault());
    QCOMPARE(okButton()->text(), QStringLiteral("ОК"));
    QCOMPARE(cancelButton()->text(), QStringLiteral("Отмена"));
    // Fixed in size, and at least as large as designed.
    QCOMPARE(dialog.minimumSize(), dialog.maximumSize());
    QVERIFY(dialog.width() >= 391 && dialog.height() >= 158);
}

void TestMissingFileDialog::okChecksTheFolder_data()
{
    QTest::addColumn<QString>("typed");
    QTest::addColumn<bool>("messageChanges");
    QTest::newRow("empty") << "" << false;
    QTest::newRow("folder without the file") << "old" << true;
    QTest::newRow("folder that does not exist") << "nowhere" << true;
}

void TestMissingFileDialog::okChecksTheFolder()
{
    QFETCH(QString, typed);
    QFETCH(bool, messageChanges);
    // filePath() of an empty name would give the temporary directory itself, so the empty row is
    // passed on as an empty string.
    const QString folder = typed.isEmpty() ? QString() : m_dir->filePath(typed);
    MissingFileDialog &dialog = shownDialog();
    const QString firstMessage = messageLabel()->text();
    MessageBoxSpy boxes;
    typeFolder(folder);
    // Focus is moved off the field first, so finding it there afterwards shows that the refused OK
    // put it there.
    cancelButton()->setFocus();
    clickOk();

    QVERIFY(dialog.isVisible());
    QVERIFY(boxes.seen.isEmpty());
    QCOMPARE(dialog.focusWidget(), pdfFolderEdit()->lineEdit());
    // For "nowhere" the path in the message turns from ".../old/abc.pdf" into
    // ".../nowhere/abc.pdf". For "old" both paths are the same, so the expected text equals the
    // first message.
    if (messageChanges)
        QCOMPARE(messageLabel()->text(), QString(firstMessage).replace(m_oldFolder + "abc.pdf", folder + "/abc.pdf"));
    else
        QCOMPARE(messageLabel()->text(), firstMessage);
    // A refused folder reaches neither the settings in memory nor the store.
    QCOMPARE(PathSettings::current().pdfFolder, m_oldFolder);
    QVERIFY(!SettingsStore::stored(Settings::PDFPath));

    // Naming the right folder then closes it.
    typeFolder(m_folder);
    clickOk();
    QVERIFY(!dialog.isVisible());
    QCOMPARE(dialog.result(), int(QDialog::Accepted));
}

void TestMissingFileDialog::okStoresTheFolder_data()
{
    QTest::addColumn<QString>("suffix");
    QTest::addColumn<bool>("byEnter");
    QTest::newRow("without a separator") << "" << false;
    // Both spellings must end up as the same value with a single '/' at its end.
    QTest::newRow("with a separator") << "/" << false;
    QTest::newRow("Enter in the box") << "" << true;
}

void TestMissingFileDialog::okStoresTheFolder()
{
    QFETCH(QString, suffix);
    QFETCH(bool, byEnter);
    MissingFileDialog &dialog = shownDialog();
    MessageBoxSpy boxes;
    typeFolder(m_folder + suffix);
    if (byEnter)
        QTest::keyClick(pdfFolderEdit()->lineEdit(), Qt::Key_Return);
    else
        clickOk();
    QVERIFY(!dialog.isVisible());
    QCOMPARE(dialog.result(), int(QDialog::Accepted));
    QVERIFY(boxes.seen.isEmpty());
    QCOMPARE(PathSettings::current().pdfFolder, m_folder + '/');
    QCOMPARE(SettingsStore::stored(Settings::PDFPath), m_folder + '/');
}

void TestMissingFileDialog::closesWithoutChecks_data()
{
    // Supplies the "way" column fetched by the test.
    addCloseWays();
}

void TestMissingFileDialog::closesWithoutChecks()
{
    QFETCH(CloseWay, way);
    MissingFileDialog &dialog = shownDialog();
    MessageBoxSpy boxes;
    // Even an empty field, or one naming a folder with the file, changes nothing.
    typeFolder(way == CloseWay::Esc ? m_folder : QString());
    pdfFolderEdit()->setFocus();
    closeBy(dialog, way);
    QVERIFY(!dialog.isVisible());
    QCOMPARE(dialog.result(), int(QDialog::Rejected));
    QVERIFY(boxes.seen.isEmpty());
    QCOMPARE(PathSettings::current().pdfFolder, m_oldFolder);
    // init() sets the folder in memory only, so this file would exist only if closing had stored
    // something.
    QVERIFY(!QFileInfo::exists(m_settings->machineFile()));
}

void TestMissingFileDialog::storageFailureIsReported_data()
{
    QTest::addColumn<StoreFault>("fault");
    QTest::newRow("key does not open") << StoreFault::KeyNotWritable;
    QTest::newRow("write fails") << StoreFault::WriteFails;
}

void TestMissingFileDialog::storageFailureIsReported()
{
    QFETCH(StoreFault, fault);
    QVERIFY(breakMachineStore(*m_settings, fault));
    MissingFileDialog &dialog = shownDialog();
    MessageBoxSpy boxes;
    typeFolder(m_folder);
    clickOk();

    // The count is compared first because a mismatch ends the test before at(0) reads an empty
    // list.
    QCOMPARE(boxes.seen.size(), 1);
    QCOMPARE(boxes.seen.at(0).caption, QStringLiteral("Ошибка"));
    QCOMPARE(boxes.seen.at(0).icon, QMessageBox::Critical);
    QCOMPARE(boxes.seen.at(0).text, MessageBoxes::displayText(SettingsStore::StorageFailureText));
    QCOMPARE(boxes.seen.at(0).owner, &dialog);
    // The folder holds for this run all the same.
    QVERIFY(!dialog.isVisible());
    QCOMPARE(dialog.result(), int(QDialog::Accepted));
    QCOMPARE(PathSettings::current().pdfFolder, m_folder + '/');
}

void TestMissingFileDialog::ellipsisButtonBrowsesForTheFolder()
{
    shownDialog();
    QString title;
    QString start;
    // The answer is arranged before the click, because the click returns only once the browser has
    // closed. A failed QVERIFY inside leaves just the lambda; title then stays empty and the
    // comparison below fails.
    answerNextModal([&](QWidget *modal) {
        auto *browser = qobject_cast<QFileDialog *>(modal);
        QVERIFY(browser);
        title = browser->windowTitle();
        start = browser->directory().absolutePath();
        // A relative name is resolved against the browser's directory, here the temporary one,
        // which gives m_folder.
        browser->findChild<QLineEdit *>(QStringLiteral("fileNameEdit"))->setText(QStringLiteral("Документы"));
        // accept() is protected in QFileDialog but public in QDialog; being virtual, the file
        // dialog's own version still runs.
        static_cast<QDialog *>(browser)->accept();
    });
    // The browser is expected to open at the folder in the field, so the text is set before the
    // click.
    typeFolder(m_dir->path());
    pdfFolderEdit()->button()->click();
    QCOMPARE(title, QStringLiteral("Выбор папки"));
    QCOMPARE(start, QDir(m_dir->path()).absolutePath());
    QCOMPARE(pdfFolderEdit()->text(), m_folder);

    // Cancelling the browser keeps the text.
    answerNextModal([](QWidget *modal) { static_cast<QDialog *>(modal)->reject(); });
    pdfFolderEdit()->button()->click();
    QCOMPARE(pdfFolderEdit()->text(), m_folder);
}

FOLIO_TEST_MAIN(TestMissingFileDialog)
#include "tst_missingfiledialog.moc"
