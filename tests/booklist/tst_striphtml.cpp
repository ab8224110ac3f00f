/*
 * Runs StripHtml over a table of inputs and compares each result whole: tags vanish or become
 * "\r", character references become their characters, and whatever is not well-formed markup stays
 * as written. strips_data() fills the rows and Qt Test calls strips() once for each of them, so a
 * new case needs only a new row. Line breaks are expected as "\r", not "\n". A separate test looks
 * at memory instead of characters: text without markup must come back sharing the buffer of its
 * argument.
 */
#include "booklist/StripHtml.h"

#include <QTest>
#include "TestMain.h"

class TestStripHtml : public QObject
{
    Q_OBJECT

private slots:
    void strips_data();
    void strips();
    void handsBackTextWithoutMarkupUncopied();
};

void TestStripHtml::strips_data()
{
    QTest::addColumn<QString>("text");
    QTest::addColumn<QString>("shown");

    // Tags
    QTest::newRow("empty") << QString() << QString();
    QTest::newRow("plain text") << "Обычный текст"
                                << "Обычный текст";
    // The opening tag gives the "\r" and the closing tag gives nothing, so a paragraph adds one
    // break, in front of its text.
    QTest::newRow("paragraph around a word") << "<p>Text</p>"
                                             << "\rText";
    QTest::newRow("paragraph with attributes") << "<P class=\"x\">Изложены"
                                               << "\rИзложены";
    QTest::newRow("tags of other names vanish") << "для <b>врачей</b> и <a href=\"x.htm\">ссылка</a>"
                                                << "для врачей и ссылка";
    // For paragraphs the beginning of the name is enough: "pre" breaks the line as "p" does. Line
    // breaks are stricter, as the row with "bro" below shows.
    QTest::newRow("pre begins with p") << "<pre>код</pre>"
                                       << "\rкод";
    QTest::newRow("paragraph tag at the start, title") << "<p>Диагностика &amp; лечение</p>"
                                                       << "\rДиагностика & лечение";

    // Line-break tags become line breaks (the joining of two words is mended)
    QTest::newRow("br") << "один<br>два"
                        << "один\rдва";
    QTest::newRow("BR") << "один<BR>два"
                        << "один\rдва";
    QTest::newRow("br self-closed") << "один<br/>два"
                                    << "один\rдва";
    QTest::newRow("br self-closed with blank") << "один<br />два"
                                               << "один\rдва";
    QTest::newRow("br with attributes") << "один<Br class=\"x\">два"
                                        << "один\rдва";
    QTest::newRow("b is not br") << "один<b>два</b>"
                                 << "одиндва";
    // Here the whole name counts: "bro" begins with "br" but vanishes like any other tag, without
    // a "\r".
    QTest::newRow("bracket tag name is not br") << "один<bro>два"
                                                << "одиндва";

    // "<" that is text, and tags never closed
    QTest::newRow("less-than before a blank") << "a < b"
                                              << "a < b";
    QTest::newRow("less-than alone") << "<"
                                     << "<";
    QTest::newRow("less-than at the end") << "a<"
                                          << "a<";
    // A digit after "<" begins no tag. If it did, everything from "<5" to the ">" of "y>3" would
    // be lost, leaving "x3".
    QTest::newRow("less-than before a digit") << "x<5 и y>3"
                                              << "x<5 и y>3";
    // Cyrillic letters begin no tag name either, so words set in angle brackets survive in Russian
    // text. A test for letters in general, such as QChar::isLetter(), would break this row.
    QTest::newRow("less-than before Cyrillic") << "<абв>"
                                               << "<абв>";
    QTest::newRow("less-than before exclamation") << "<!-- c -->"
                                                  << "<!-- c -->";
    QTest::newRow("unclosed tag stops") << "a<b"
                                        << "a<b";
    QTest::newRow("unclosed paragraph tag stops") << "x<p"
                                                  << "x<p";
    // The first reference is decoded because it stands before the unclosed tag. From "<a" on the
    // rest is kept raw, so the second "&amp;" is not decoded.
    QTest::newRow("rest after an unclosed tag stays") << "&amp; <a href &amp; b"
                                                      << "& <a href &amp; b";
    // The second "<" does not start a new tag: everything from "<a" to the first ">" is one tag,
    // and the reference inside goes with it.
    QTest::newRow("a tag reaches the first closing bracket") << "x<a href &amp; <b>y"
                                                             << "xy";

    // Character references (mended: they become their characters)
    QTest::newRow("named reference") << "A &amp; B"
                                     << "A & B";
    QTest::newRow("quotes") << "&laquo;кавычки&raquo;"
                            << "«кавычки»";
    // The expected character is given by its code because in the source it would look like an
    // ordinary blank.
    QTest::newRow("no-break space") << "1&nbsp;мг" << QString("1") + QChar(0x00A0) + "мг";
    // The expected letter is the Greek U+0391, which looks like a Latin or Cyrillic A; retyped on
    // another keyboard layout it would fail the row.
    QTest::newRow("Greek capital") << "&Alpha;"
                                   << "Α";
    QTest::newRow("apos") << "д&apos;Арсонваль"
                          << "д'Арсонваль";
    QTest::newRow("decimal reference") << "&#1040;"
                                       << "А";
    // Hexadecimal 4D2 is 1234, the Cyrillic letter U+04D2.
    QTest::newRow("hexadecimal reference") << "&#x4D2;"
                                           << "Ӓ";
    QTest::newRow("hexadecimal, capital X") << "&#X4d2;"
                                            << "Ӓ";
    // 128512 is U+1F600, above U+FFFF, so one reference becomes two UTF-16 units in the QString.
    QTest::newRow("beyond the basic plane") << "&#128512;" << QString::fromUcs4(U"\U0001F600");
    // The "&" that comes out of "&amp;" must not join the "lt;" behind it. A second pass over the
    // result would give "<".
    QTest::newRow("decoded once") << "&amp;lt;"
                                  << "&lt;";
    // Brackets that come from references are never taken for tags, so decoding the whole text
    // first and removing tags afterwards would lose them.
    QTest::newRow("decoded markup is text") << "&lt;b&gt;жирный&lt;/b&gt;"
                                            << "<b>жирный</b>";

    // Ampersands that begin no reference stay (mended: nothing is deleted)
    QTest::newRow("ampersand between letters") << "AT&T"
                                               << "AT&T";
    QTest::newRow("ampersand does not reach a far semicolon") << "A & B; C"
                                                              << "A & B; C";
    QTest::newRow("ampersand without any semicolon") << "врачей & дезинфектологов"
                                                     << "врачей & дезинфектологов";
    QTest::newRow("name without semicolon") << "&amp B"
                                            << "&amp B";
    QTest::newRow("unknown name") << "&nosuch;"
                                  << "&nosuch;";
    QTest::newRow("names are case-sensitive") << "&AMP;"
                                              << "&AMP;";
    // One letter longer than "thetasym", which is a reference of HTML.
    QTest::newRow("name too long") << "&thetasymx;"
                                   << "&thetasymx;";
    QTest::newRow("number without digits") << "&#;"
                                           << "&#;";
    QTest::newRow("hexadecimal without digits") << "&#x;"
                                                << "&#x;";
    QTest::newRow("bad hexadecimal digit") << "&#xZZ;"
                                           << "&#xZZ;";
    QTest::newRow("code zero") << "&#0;"
                               << "&#0;";
    // D800 is half of a surrogate pair and no character by itself.
    QTest::newRow("surrogate code") << "&#xD800;"
                                    << "&#xD800;";
    // 1114112 is hexadecimal 110000, one past the last Unicode code point, 10FFFF.
    QTest::newRow("beyond Unicode") << "&#1114112;"
                                    << "&#1114112;";
    // The number does not fit in 64 bits. A sum that wrapped round while reading the digits could
    // end on a valid code and give a wrong character.
    QTest::newRow("huge number") << "&#99999999999999999999;"
                                 << "&#99999999999999999999;";
    QTest::newRow("ampersand at the end") << "A&"
                                          << "A&";

    QTest::newRow("annotation with paragraph, br, b and a lone ampersand")
        << "<P class=\"x\">Изложены требования.<br>Предназначены для <b>врачей-эпидемиологов</b> & дезинфектологов"
        << "\rИзложены требования.\rПредназначены для врачей-эпидемиологов & дезинфектологов";
}

void TestStripHtml::strips()
{
    QFETCH(QString, text);
    QFETCH(QString, shown);
    QCOMPARE(StripHtml(text), shown);
}

void TestStripHtml::handsBackTextWithoutMarkupUncopied()
{
    // Most catalogue texts carry no markup; the list keeps them once, not twice.
    const QString text = QStringLiteral("Изложены требования к организации дезинфекции.").repeated(3);
    // isSharedWith() compares buffers, so an equal copy would fail here. repeated() allocates the
    // text at run time, which gives it a counted buffer to share, unlike the static data of a bare
    // literal.
    QVERIFY(StripHtml(text).isSharedWith(text));
    // The counterpart: this strips to the same characters as text but has to be built anew, which
    // shows that the check above can tell the two apart.
    QVERIFY(!StripHtml(text + QStringLiteral("<b>")).isSharedWith(text));
}

FOLIO_TEST_APPLESS_MAIN(TestStripHtml)
#include "tst_striphtml.moc"
