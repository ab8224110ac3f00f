// The PDF folder moved away while the program runs: choosing a document
// brings up the missing-file dialog; the user names the new folder, the
// document opens, and the next start finds the documents there without
// asking. Or the user names the new folder beforehand, in "Размещение
// файлов".

#include "ui_MainWindow.h"
#include "TestMain.h"
#include "DemoProgram.h"
#include "TestEnvironment.h"

#include "base/SettingsStore.h"
#include "viewer/ButtonEdit.h"
#include "viewer/FileLocationDialog.h"
#include "viewer/MissingFileDialog.h"
#include "viewer/DocumentViewer.h"
#include "viewer/ViewerBackend.h"
#include "viewer/ViewerControl.h"

#include <QLineEdit>
#include <QPushButton>
#include <QTemporaryDir>
#include <QtTest>

#include <optional>

using namespace Demo;

// Each slot builds its own settings, temporary folder and program, so the slots do not depend on
// each other. Both copy the demo's PDF folder and rename the copy while a program runs, which
// leaves the demo itself untouched. They differ in when the new folder is named: on choosing a
// document that is no longer found, or beforehand in the settings.
class TestMovedPdfFolder : public QObject
{
    Q_OBJECT

    // Finds the documents of a word and makes the given row of the book list current.
    static bool goToRow(MainWindow &window, int row)
    {
        // Reports failure through its result, so that the caller's QVERIFY stops the slot at the
        // right place.
        if (!searchFor(window, Titles, QStringLiteral("гигиен")) || !tabTo(window.ui()->bookListView))
            return false;
        while (window.ui()->bookListView->currentIndex().row() < row) {
            const int before = window.ui()->bookListView->currentIndex().row();
            QTest::keyClick(window.ui()->bookListView, Qt::Key_Down);
            // Down did not move, so the wanted row does not exist. Without this the loop would not
            // end, whether on the last row or on an empty list, where the row stays at -1.
            if (window.ui()->bookListView->currentIndex().row() == before)
                return false;
        }
        // Also false when the current row was already past the wanted one, since the loop only
        // moves down.
        return window.ui()->bookListView->currentIndex().row() == row;
    }

    // Selects the text of a folder box and types another in its place.
    static void retype(QWidget *dialog, const QString &box, const QString &text)
    {
        QLineEdit *edit = dialog->findChild<ButtonEdit *>(box)->lineEdit();
        edit->setFocus();
        // The box already holds a path; with all of it selected, the first typed character
        // replaces it.
        edit->selectAll();
        typeText(edit, text);
    }

private slots:
    void movedFolderIsLocatedAndKept()
    {
        // Locals are destroyed in reverse order: the program first, then the folder it reads from,
        // then the settings.
        ScopedSettings settings;
        QTemporaryDir place;
        const QString before = place.filePath(QStringLiteral("Документы"));
        const QString after = place.filePath(QStringLiteral("Перенесённые"));
        QVERIFY(copyFolder(demoPdfFolder(), before));
        // Stored without a separator at its end, as an administrator may write it.
        QVERIFY(storeMachineWide(Settings::PDFPath, before));

        // Carried from the first program to the second: both run the same search and go to row 1,
        // so both must open this file.
        QString movedFile;
        {
            // Held in an optional so that the watch can end in the middle of the block, before the
            // dialog that is expected.
            std::optional<UnaskedDialogs> unasked(std::in_place);
            Start first;
            QVERIFY(first.shown);
            QVERIFY(goToRow(first.window(), 0));
            QTest::keyClick(first.ui().bookListView, Qt::Key_Return);
            // The stored folder has no separator at its end, so this also shows that the program
            // puts one between folder and file name.
            QCOMPARE(first.window().loadedFile(), before + QLatin1Char('/') + pdfFileOf(currentBook(first.window())));
            QVERIFY2(unasked->seen.isEmpty(), qPrintable(unasked->list()));
            // From here on a dialog is expected, and answerNextModal is to handle it.
            unasked.reset();

            // Renamed while the program runs and after a document was opened from the folder, so
            // the path it holds in its settings is now stale.
            QVERIFY(QDir().rename(before, after));
            first.ui().bookListView->setFocus();
            QTest::keyClick(first.ui().bookListView, Qt::Key_Down);
            // Taken before Enter is pressed, because the dialog's message and the final path are
            // both checked against it.
            movedFile = pdfFileOf(currentBook(first.window()));
            QString message;
            bool answered = false;
            answerNextModal([&](QWidget *modal) {
                auto *dialog = qobject_cast<MissingFileDialog *>(modal);
                // Another dialog is closed unanswered; "answered" stays false and the check after
                // the key press fails.
                if (!dialog) {
                    modal->close();
                    return;
                }
                answered = true;
                message = dialog->findChild<QLabel *>(QStringLiteral("messageLabel"))->text();
                retype(dialog, QStringLiteral("pdfFolderEdit"), after);
                QTest::mouseClick(dialog->findChild<QPushButton *>(QStringLiteral("okButton")), Qt::LeftButton);
            });
            QTest::keyClick(first.ui().bookListView, Qt::Key_Return);
            QVERIFY(answered);
            // The message shows the path as the platform writes it, on Windows with backslashes,
            // so the expected path is converted as well.
            QVERIFY2(message.contains(QDir::toNativeSeparators(before + QLatin1Char('/') + movedFile)), qPrintable(message));
            QCOMPARE(first.window().loadedFile(), after + QLatin1Char('/') + movedFile);
            QVERIFY(first.window().viewer()->control()->isVisible());
            QVERIFY(documentOpened(first.window()));
            // A visible control is not proof enough, since it can also be showing a failure.
            QVERIFY(!first.window().viewer()->control()->isShowingFailure());
            QVERIFY(first.window().viewer()->backend().pageCount() > 1);
            QVERIFY(first.ui().actionLastPage->isEnabled());
            // The program is left through its own command, and the block then destroys it, so the
            // stored setting is read after its end.
            first.ui().actionExit->trigger();
            QVERIFY(!first.window().isVisible());
        }
        // The folder was typed without a separator and is stored with the native one. On Windows
        // that is a backslash, while loadedFile() is compared with a forward slash. An absent
        // setting reads as an empty string and fails the comparison.
        QCOMPARE(SettingsStore::stored(Settings::PDFPath).value_or(QString()),
                 after + QDir::separator());

        UnaskedDialogs unasked;
        Start second;
        QVERIFY(second.shown);
        QCOMPARE(PathSettings::current().pdfFolder, after + QDir::separator());
        QVERIFY(goToRow(second.window(), 1));
        QTest::keyClick(second.ui().bookListView, Qt::Key_Return);
        QCOMPARE(second.window().loadedFile(), after + QLatin1Char('/') + movedFile);
        QVERIFY(second.window().viewer()->control()->isVisible());
        QVERIFY(documentOpened(second.window()));
        QVERIFY(second.window().viewer()->backend().pageCount() > 1);
        QVERIFY2(unasked.seen.isEmpty(), qPrintable(unasked.list()));
    }

    void fileLocationsNameTheMovedFolder()
    {
        ScopedSettings settings;
        QTemporaryDir place;
        const QString before = place.filePath(QStringLiteral("PDF"));
        const QString after = place.filePath(QStringLiteral("PDF-2"));
        QVERIFY(copyFolder(demoPdfFolder(), before));
        // Stored with its separator this time; the dialog is expected to show the value unchanged.
        QVERIFY(storeMachineWide(Settings::PDFPath, before + QLatin1Char('/')));
        Start start;
        QVERIFY(start.shown);
        // Renamed only after the start, so the program came up with a folder that existed.
        QVERIFY(QDir().rename(before, after));

        QString shownCatalogue;
        QString shownFolder;
        QStringList messages;
        answerNextModal([&](QWidget *modal) {
            auto *dialog = qobject_cast<FileLocationDialog *>(modal);
            if (!dialog) {
                modal->close();
                return;
            }
            shownCatalogue = dialog->findChild<ButtonEdit *>(QStringLiteral("databaseFileEdit"))->text();
            shownFolder = dialog->findChild<ButtonEdit *>(QStringLiteral("pdfFolderEdit"))->text();
            retype(dialog, QStringLiteral("pdfFolderEdit"), after);
            // Created while the location dialog is already open, to record what the click on OK
            // brings up. It ends with this function, so its list is copied out.
            UnaskedDialogs unasked; // an unchanged catalogue file needs no word
            QTest::mouseClick(dialog->findChild<QPushButton *>(QStringLiteral("okButton")), Qt::LeftButton);
            messages = unasked.seen;
            // If OK did not close the dialog, it is rejected so that the menu click below can
            // return.
            if (dialog->isVisible())
                dialog->reject();
        });
        QVERIFY(clickMenuItem(start.window(), start.ui().menuSettings, start.ui().actionFileLocation));
        QCOMPARE(shownCatalogue, PathSettings::programFolder() + QStringLiteral("books.mdb"));
        QCOMPARE(shownFolder, before + QLatin1Char('/'));
        QVERIFY2(messages.isEmpty(), qPrintable(messages.join(QStringLiteral("; "))));
        // The running program must use the new folder at once, and the next line checks that it
        // was also saved.
        QCOMPARE(PathSettings::current().pdfFolder, after + QDir::separator());
        QCOMPARE(SettingsStore::stored(Settings::PDFPath).value_or(QString()),
                 after + QDir::separator());

        // No document was opened before the rename, so the first one chosen must already come from
        // the new folder, with no missing-file dialog.
        UnaskedDialogs unasked;
        QVERIFY(goToRow(start.window(), 0));
        QTest::keyClick(start.ui().bookListView, Qt::Key_Return);
        QCOMPARE(start.window().loadedFile(), after + QLatin1Char('/') + pdfFileOf(currentBook(start.window())));
        QVERIFY(documentOpened(start.window()));
        QVERIFY(start.window().viewer()->backend().pageCount() > 1);
        QVERIFY2(unasked.seen.isEmpty(), qPrintable(unasked.list()));
    }
};

FOLIO_TEST_MAIN(TestMovedPdfFolder)
#include "tst_movedpdffolder.moc"
