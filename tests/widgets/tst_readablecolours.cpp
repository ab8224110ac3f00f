// Text colours from the palette that read: the contrast ratio as WCAG 2.1
// counts it, and colours kept as they are where they read, moved toward the
// text colour where they do not.

#include "TestMain.h"
#include "widgets/ReadableColours.h"

#include <QtTest>

class TestReadableColours : public QObject
{
    Q_OBJECT

private slots:
    void contrastRatio_data()
    {
        QTest::addColumn<QColor>("first");
        QTest::addColumn<QColor>("second");
        QTest::addColumn<double>("ratio");
        QTest::newRow("black on white") << QColor(Qt::black) << QColor(Qt::white) << 21.0;
        QTest::newRow("the same colour") << QColor(0x80, 0x20, 0x40) << QColor(0x80, 0x20, 0x40) << 1.0;
        QTest::newRow("either way round") << QColor(Qt::white) << QColor(0x76, 0x76, 0x76) << 4.54;
        // The red the error messages had, on a dark window.
        QTest::newRow("deep red on a dark grey") << QColor(0xb0, 0x00, 0x20) << QColor(0x35, 0x35, 0x35) << 1.67;
    }

    void contrastRatio()
    {
        QFETCH(QColor, first);
        QFETCH(QColor, second);
        QFETCH(double, ratio);
        QVERIFY2(qAbs(ReadableColours::contrast(first, second) - ratio) < 0.02,
                 qPrintable(QString::number(ReadableColours::contrast(first, second))));
    }

    // Error red and hint grey read in a light and a dark palette.
    void paletteColoursRead_data()
    {
        QTest::addColumn<QColor>("window");
        QTest::addColumn<QColor>("text");
        QTest::newRow("light") << QColor(0xef, 0xef, 0xef) << QColor(Qt::black);
        QTest::newRow("white") << QColor(Qt::white) << QColor(Qt::black);
        QTest::newRow("dark") << QColor(0x35, 0x35, 0x35) << QColor(Qt::white);
        QTest::newRow("black") << QColor(Qt::black) << QColor(0xdd, 0xdd, 0xdd);
    }

    void paletteColoursRead()
    {
        QFETCH(QColor, window);
        QFETCH(QColor, text);
        QPalette palette;
        palette.setColor(QPalette::Window, window);
        palette.setColor(QPalette::WindowText, text);
        palette.setColor(QPalette::Base, window);
        palette.setColor(QPalette::Text, text);
        const QColor red = ReadableColours::error(palette);
        QVERIFY(ReadableColours::contrast(red, window) >= ReadableColours::TextContrast);
        // Still a red: more red than green or blue.
        QVERIFY(red.red() > red.green() && red.red() > red.blue());
        for (QPalette::ColorRole ground : {QPalette::Window, QPalette::Base}) {
            const QColor grey = ReadableColours::hint(palette, ground);
            QVERIFY(ReadableColours::contrast(grey, window) >= ReadableColours::TextContrast);
            // Quieter than the text itself.
            QVERIFY(ReadableColours::contrast(grey, window) < ReadableColours::contrast(text, window));
        }
    }

    void aColourThatReadsStays()
    {
        const QColor navy(0, 0, 0x80);
        QCOMPARE(ReadableColours::on(navy, Qt::white, Qt::black), navy);
        QCOMPARE(ReadableColours::error(QPalette(Qt::black, Qt::white, Qt::white, Qt::black, Qt::gray, Qt::black,
                                                 Qt::white)),
                 QColor(0xb0, 0x00, 0x20));
        const QColor moved = ReadableColours::on(navy, QColor(0x2a, 0x2a, 0x2a), Qt::white);
        QVERIFY(moved != navy);
        QVERIFY(ReadableColours::contrast(moved, QColor(0x2a, 0x2a, 0x2a)) >= ReadableColours::TextContrast);
    }
};

FOLIO_TEST_MAIN(TestReadableColours)
#include "tst_readablecolours.moc"
