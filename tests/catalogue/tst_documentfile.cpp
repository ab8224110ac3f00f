// Where a document's PDF file lies: base name, ".pdf", folder joining.

#include "catalogue/DocumentFile.h"
#include "base/FolderPaths.h"
#include "TestMain.h"

#include <QDir>
#include <QFile>
#include <QTemporaryDir>
#include <QtTest>

// The name and path rules are tested on plain strings, without touching the disk; only
// isPresentOnlyForFiles() creates files.
class TestDocumentFile : public QObject
{
    Q_OBJECT

private slots:
    void baseName_data();
    void baseName();
    void path_data();
    void path();
    void isPresentOnlyForFiles();
};

void TestDocumentFile::baseName_data()
{
    // The inputs are variants because a catalogue value may be NULL, text or a number, and the
    // rule for falling back to RegNo depends on which it is.
    QTest::addColumn<QVariant>("pdfName");
    QTest::addColumn<QVariant>("regNo");
    QTest::addColumn<QString>("expected");

    QTest::newRow("PDFName wins") << QVariant("abc") << QVariant("123") << "abc";
    QTest::newRow("null PDFName: RegNo") << QVariant() << QVariant("123") << "123";
    QTest::newRow("blank PDFName: RegNo") << QVariant("   ") << QVariant("123") << "123";
    // An empty result means that the document has no file name; it is not an error.
    QTest::newRow("both blank") << QVariant("  ") << QVariant("   ") << "";
    QTest::newRow("both null") << QVariant() << QVariant() << "";
    // Blanks, tabs and line breaks go from both ends, so a name stored with a stray CR LF still
    // finds its file.
    QTest::newRow("blanks and controls trimmed")
        << QVariant(QStringLiteral("\t  MU_3.1.1.2232-07 \r\n")) << QVariant("9") << "MU_3.1.1.2232-07";
    QTest::newRow("inner blanks stay") << QVariant("МУ 3.1") << QVariant() << "МУ 3.1";
    // U+00A0 counts as a name, so the RegNo 7 is not used. QString::trimmed() would strip it and
    // so break this row.
    QTest::newRow("no-break space is no blank")
        << QVariant(QStringLiteral("\u00a0")) << QVariant("7") << QStringLiteral("\u00a0");
    QTest::newRow("numeric RegNo") << QVariant() << QVariant(123) << "123";
}

void TestDocumentFile::baseName()
{
    QFETCH(QVariant, pdfName);
    QFETCH(QVariant, regNo);
    QFETCH(QString, expected);
    QCOMPARE(DocumentFile::baseName(pdfName, regNo), expected);
}

void TestDocumentFile::path_data()
{
    QTest::addColumn<QString>("folder");
    QTest::addColumn<QString>("baseName");
    QTest::addColumn<QString>("expected");

    QTest::newRow("folder with separator") << "/data/PDF/"
                                           << "abc"
                                           << "/data/PDF/abc.pdf";
    QTest::newRow("folder without separator") << "/data/Docs"
                                              << "abc"
                                              << "/data/Docs/abc.pdf";
    // The extension is added without looking at the name, so one that has it already ends up with
    // two.
    QTest::newRow(".pdf is always appended") << "/data/PDF/"
                                             << "2001_45.pdf"
                                             << "/data/PDF/2001_45.pdf.pdf";
    QTest::newRow("upper-case extension too") << "/data/PDF/"
                                              << "A.PDF"
                                              << "/data/PDF/A.PDF.pdf";
    QTest::newRow("backslashes read as separators") << "\\data\\PDF\\"
                                                    << "abc"
                                                    << "/data/PDF/abc.pdf";
    QTest::newRow("backslash folder without one at its end") << "\\data\\Docs"
                                                             << "abc"
                                                             << "/data/Docs/abc.pdf";
    QTest::newRow("letter case kept") << "/Data/pdf/"
                                      << "AbC"
                                      << "/Data/pdf/AbC.pdf";
}

void TestDocumentFile::path()
{
    QFETCH(QString, folder);
    QFETCH(QString, baseName);
    QFETCH(QString, expected);
    QCOMPARE(DocumentFile::path(folder, baseName), expected);
    // The path can be had in one call or by joining folder and file name, and both ways must
    // agree.
    QCOMPARE(FolderPaths::inFolder(folder, DocumentFile::fileName(baseName)), expected);
}

void TestDocumentFile::isPresentOnlyForFiles()
{
    QTemporaryDir dir;
    QVERIFY(dir.isValid());
    QFile file(dir.filePath("abc.pdf"));
    QVERIFY(file.open(QIODevice::WriteOnly));
    file.close();
    // A directory with exactly the name that path() gives for "folder": it exists, yet it must not
    // pass for a document.
    QVERIFY(QDir(dir.path()).mkdir("folder.pdf"));

    QVERIFY(DocumentFile::isPresent(DocumentFile::path(dir.path(), "abc")));
    QVERIFY(!DocumentFile::isPresent(DocumentFile::path(dir.path(), "folder")));
    QVERIFY(!DocumentFile::isPresent(DocumentFile::path(dir.path(), "missing")));
    // A missing separator is added in the platform's own form.
    QCOMPARE(FolderPaths::withTrailingSeparator("/x"), QStringLiteral("/x") + QDir::separator());
    // A backslash at the end counts as a separator on each platform, and the text is returned
    // unconverted, whereas path() turns backslashes into slashes.
    QCOMPARE(FolderPaths::withTrailingSeparator("C:\\x\\"), QStringLiteral("C:\\x\\"));
}

FOLIO_TEST_APPLESS_MAIN(TestDocumentFile)
#include "tst_documentfile.moc"
