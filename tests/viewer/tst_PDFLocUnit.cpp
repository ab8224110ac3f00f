// The missing-file dialog: its message, the checks before OK, storing the
// folder, and closing without checks.

#include "DialogTestSupport.h"
#include "TestMain.h"
#include "TestEnvironment.h"

#include "base/MessageBoxes.h"
#include "base/PathSettings.h"
#include "base/SettingsStore.h"
#include "viewer/ButtonEdit.h"
#include "viewer/PDFLocUnit.h"

#include <QFileDialog>
#include <QFontDatabase>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QTemporaryDir>
#include <QToolButton>
#include <QtTest>

// Drives the missing-file dialog against a temporary folder tree in which abc.pdf lies in one
// folder while the PDF folder setting names another. init() builds that state anew for each test,
// shownDialog() then opens the dialog, and the small helpers look up its controls by object name,
// so they may be called only after shownDialog(). Tests act through those controls and judge the
// outcome by the dialog's result, the folder in PathSettings, what SettingsStore holds and the
// message boxes that a spy recorded.
class TestPDFLocUnit : public QObject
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
    std::unique_ptr<ScopedSettings> m_settings;
    std::unique_ptr<QTemporaryDir> m_dir;
    std::unique_ptr<TfrmPDFLoc> m_dialog;
    // Ends in a slash, unlike m_folder, so a file name is appended to it directly, while m_folder
    // needs '/' added before it is compared with a stored folder.
    QString m_oldFolder; // where the file was sought: it is not there
    QString m_folder;    // where it lies

    TfrmPDFLoc &shownDialog();
    ButtonEdit *editPDFPath() const { return m_dialog->findChild<ButtonEdit *>(QStringLiteral("editPDFPath")); }
    QLabel *lblMsg() const { return m_dialog->findChild<QLabel *>(QStringLiteral("lblMsg")); }
    QPushButton *btnOk() const { return m_dialog->findChild<QPushButton *>(QStringLiteral("btnOk")); }
    QPushButton *btnCancel() const { return m_dialog->findChild<QPushButton *>(QStringLiteral("btnCancel")); }
    void typeFolder(const QString &text) { editPDFPath()->setText(text); }
    void clickOk() { btnOk()->click(); }
};

// Runs before every data row too, so no row sees a folder that an earlier one stored.
void TestPDFLocUnit::init()
{
    m_settings = std::make_unique<ScopedSettings>();
    m_dir = std::make_unique<QTemporaryDir>();
    QVERIFY(m_dir->isValid());
    QDir root(m_dir->path());
    QVERIFY(root.mkpath("old") && root.mkpath("Документы"));
    m_oldFolder = root.filePath("old") + '/';
    m_folder = root.filePath("Документы");
    // Opening for writing creates the file, and it stays empty: these tests need it to exist, not
    // to be a readable PDF. It is closed when init() returns.
    QFile file(m_folder + "/abc.pdf");
    QVERIFY(file.open(QIODevice::WriteOnly));
    PathSettings::current().pdfFolder = m_oldFolder;
}

// Takes things down in the reverse order of init(): the dialog goes before the folder it refers to
// is deleted from disk, and the settings go last.
void TestPDFLocUnit::cleanup()
{
    m_dialog.reset();
    m_dir.reset();
    m_settings.reset();
}

// FileName is set before show(), as the tests read the message, which names the file, straight
// afterwards. show() does not block, so the test carries on with the dialog open. m_dialog keeps
// ownership, and the reference holds until cleanup() or the next call.
TfrmPDFLoc &TestPDFLocUnit::shownDialog()
{
    m_dialog = std::make_unique<TfrmPDFLoc>(nullptr);
    m_dialog->FileName = QStringLiteral("abc.pdf");
    m_dialog->show();
    return *m_dialog;
}

void TestPDFLocUnit::showsWhereTheFileWasSought()
{
    // A stored folder without a separator at its end is joined with one.
    PathSettings::current().pdfFolder = m_dir->filePath("old");
    // The dialog is opened only after the setting has changed, so that it starts from the folder
    // without a slash. The field shows that folder as stored, while the message has the slash put
    // in: ".../old" gives ".../old/abc.pdf".
    TfrmPDFLoc &dialog = shownDialog();
    QCOMPARE(dialog.windowTitle(), QStringLiteral("Размещение PDF-документов"));
    QCOMPARE(dialog.font(), QFontDatabase::systemFont(QFontDatabase::GeneralFont));
    QCOMPARE(editPDFPath()->text(), m_dir->filePath("old"));
    QCOMPARE(lblMsg()->text(),
             QStringLiteral("Файл %1 не найден. Пожалуйста, укажите путь к файлу. Если файлы размещены на "
                            "компакт-диске, пожалуйста, вставьте нужный диск в дисковод.")
                 .arg(m_oldFolder + "abc.pdf"));
    // QDialog presses its default button on Enter, which the row "Enter in the box" of
    // okStoresTheFolder() exercises.
    QVERIFY(btnOk()->isDefault());
    QCOMPARE(btnOk()->text(), QStringLiteral("ОК"));
    QCOMPARE(btnCancel()->text(), QStringLiteral("Отмена"));
    // Fixed in size, and at least as large as designed.
    QCOMPARE(dialog.minimumSize(), dialog.maximumSize());
    QVERIFY(dialog.width() >= 391 && dialog.height() >= 158);
}

void TestPDFLocUnit::okChecksTheFolder_data()
{
    QTest::addColumn<QString>("typed");
    QTest::addColumn<bool>("messageChanges");
    QTest::newRow("empty") << "" << false;
    QTest::newRow("folder without the file") << "old" << true;
    QTest::newRow("folder that does not exist") << "nowhere" << true;
}

// A refused folder must leave the dialog open, without a message box, with the focus back in the
// field and nothing stored. The same dialog must then still accept a right folder.
void TestPDFLocUnit::okChecksTheFolder()
{
    QFETCH(QString, typed);
    QFETCH(bool, messageChanges);
    // Joining an empty name to the temporary folder would give that folder's own path, and the row
    // would no longer test an empty field.
    const QString folder = typed.isEmpty() ? QString() : m_dir->filePath(typed);
    TfrmPDFLoc &dialog = shownDialog();
    const QString firstMessage = lblMsg()->text();
    MessageBoxSpy boxes;
    typeFolder(folder);
    // click() does not move the focus by itself. Parking it on Cancel first means that the later
    // check passes only if the refusal put it into the field.
    btnCancel()->setFocus();
    clickOk();

    QVERIFY(dialog.isVisible());
    QVERIFY(boxes.seen.isEmpty());
    QCOMPARE(dialog.focusWidget(), editPDFPath()->lineEdit());
    // The expected text is the first message with only the path exchanged: for "nowhere",
    // ".../old/abc.pdf" becomes ".../nowhere/abc.pdf".
    if (messageChanges)
        QCOMPARE(lblMsg()->text(), QString(firstMessage).replace(m_oldFolder + "abc.pdf",
                                                                              folder + "/abc.pdf"));
    else
        QCOMPARE(lblMsg()->text(), firstMessage);
    QCOMPARE(PathSettings::current().pdfFolder, m_oldFolder);
    QVERIFY(!SettingsStore::stored(Settings::PDFPath));

    // Naming the right folder then closes it.
    typeFolder(m_folder);
    clickOk();
    QVERIFY(!dialog.isVisible());
    QCOMPARE(dialog.result(), int(QDialog::Accepted));
}

void TestPDFLocUnit::okStoresTheFolder_data()
{
    QTest::addColumn<QString>("suffix");
    QTest::addColumn<bool>("byEnter");
    QTest::newRow("without a separator") << "" << false;
    QTest::newRow("with a separator") << "/" << false;
    QTest::newRow("Enter in the box") << "" << true;
}

// Either spelling of the folder must end up in one form, with a single slash at its end:
// ".../Документы" and ".../Документы/" are both kept as ".../Документы/", in memory and in the
// store alike.
void TestPDFLocUnit::okStoresTheFolder()
{
    QFETCH(QString, suffix);
    QFETCH(bool, byEnter);
    TfrmPDFLoc &dialog = shownDialog();
    MessageBoxSpy boxes;
    typeFolder(m_folder + suffix);
    if (byEnter)
        QTest::keyClick(editPDFPath()->lineEdit(), Qt::Key_Return);
    else
        clickOk();
    QVERIFY(!dialog.isVisible());
    QCOMPARE(dialog.result(), int(QDialog::Accepted));
    QVERIFY(boxes.seen.isEmpty());
    QCOMPARE(PathSettings::current().pdfFolder, m_folder + '/');
    QCOMPARE(SettingsStore::stored(Settings::PDFPath), m_folder + '/');
}

void TestPDFLocUnit::closesWithoutChecks_data()
{
    addCloseWays();
}

// The Esc row leaves a folder that OK would accept in the field, the other rows an empty one that
// OK would refuse. Both must close as rejected.
void TestPDFLocUnit::closesWithoutChecks()
{
    QFETCH(CloseWay, way);
    TfrmPDFLoc &dialog = shownDialog();
    MessageBoxSpy boxes;
    // Even an empty field, or one naming a folder with the file, changes nothing.
    typeFolder(way == CloseWay::Esc ? m_folder : QString());
    editPDFPath()->setFocus();
    closeBy(dialog, way);
    QVERIFY(!dialog.isVisible());
    QCOMPARE(dialog.result(), int(QDialog::Rejected));
    QVERIFY(boxes.seen.isEmpty());
    QCOMPARE(PathSettings::current().pdfFolder, m_oldFolder);
    // Stronger than comparing one value: the settings file must not even have been created.
    QVERIFY(!QFileInfo::exists(m_settings->machineFile()));
}

void TestPDFLocUnit::storageFailureIsReported_data()
{
    QTest::addColumn<StoreFault>("fault");
    QTest::newRow("key does not open") << StoreFault::KeyNotWritable;
    QTest::newRow("write fails") << StoreFault::WriteFails;
}

void TestPDFLocUnit::storageFailureIsReported()
{
    QFETCH(StoreFault, fault);
    // The fault is put in place before OK is pressed, so that storing the folder runs into it.
    QVERIFY(breakMachineStore(*m_settings, fault));
    TfrmPDFLoc &dialog = shownDialog();
    MessageBoxSpy boxes;
    typeFolder(m_folder);
    clickOk();

    QCOMPARE(boxes.seen.size(), 1);
    QCOMPARE(boxes.seen.at(0).caption, QStringLiteral("Ошибка"));
    QCOMPARE(boxes.seen.at(0).icon, QMessageBox::Critical);
    QCOMPARE(boxes.seen.at(0).text, MessageBoxes::displayText(SettingsStore::StorageFailureText));
    // The dialog is hidden by now but still owned by m_dialog, so its address can be compared.
    QCOMPARE(boxes.seen.at(0).owner, &dialog);
    // The folder holds for this run all the same.
    QVERIFY(!dialog.isVisible());
    QCOMPARE(dialog.result(), int(QDialog::Accepted));
    QCOMPARE(PathSettings::current().pdfFolder, m_folder + '/');
}

void TestPDFLocUnit::ellipsisButtonBrowsesForTheFolder()
{
    shownDialog();
    QString title;
    QString start;
    // The answer is arranged before the click, because the browser is modal and the code after
    // click() goes on only once it has closed. A failed QVERIFY inside leaves just the lambda; the
    // title then stays empty and fails the comparison below.
    answerNextModal([&](QWidget *modal) {
        auto *browser = qobject_cast<QFileDialog *>(modal);
        QVERIFY(browser);
        title = browser->windowTitle();
        start = browser->directory().absolutePath();
        browser->findChild<QLineEdit *>(QStringLiteral("fileNameEdit"))->setText(QStringLiteral("Документы"));
        // accept() is protected in QFileDialog but public in QDialog. The call is virtual, so the
        // file dialog's own handling still runs.
        static_cast<QDialog *>(browser)->accept();
    });
    // The text in the field decides where the browser starts, so it is set before the click. The
    // name entered in the browser is relative to that folder.
    typeFolder(m_dir->path());
    editPDFPath()->button()->click();
    QCOMPARE(title, QStringLiteral("Выбор папки"));
    QCOMPARE(start, QDir(m_dir->path()).absolutePath());
    QCOMPARE(editPDFPath()->text(), m_folder);

    // Cancelling the browser keeps the text.
    answerNextModal([](QWidget *modal) { static_cast<QDialog *>(modal)->reject(); });
    editPDFPath()->button()->click();
    QCOMPARE(editPDFPath()->text(), m_folder);
}

FOLIO_TEST_MAIN(TestPDFLocUnit)
#include "tst_PDFLocUnit.moc"
