/*
 * Checks text matching at two levels: JetLikePattern alone on pairs of pattern and text, and whole
 * SQL statements through CatalogueConnection. initTestCase() opens two catalogues that the later
 * tests share, and statement() runs each query on both and expects equal rows. Results are turned
 * into strings by rendered() so that a table row can state them in one line. The other tests use
 * the first connection only, for column names, errors and bound parameters, and a failed statement
 * must leave it usable for those that follow.
 */
#include "TestEnvironment.h"

#include "catalogue/CatalogueConnection.h"
#include "sqlite/JetLikePattern.h"

#include <QTest>
#include "TestMain.h"

#include <algorithm>

// Jet's text semantics on the connection: LIKE patterns, case-insensitive
// comparison and order (Cyrillic included), names in any letter case, and
// every statement the program runs, unchanged, on the edge-case catalogue and
// on its twin whose table and column names are all in another letter case.
class TestJetText : public QObject
{
    Q_OBJECT

private slots:
    void initTestCase();
    void likePattern_data();
    void likePattern();
    void statement_data();
    void statement();
    void resultColumnsAsNamed();
    void statementErrorsAreCatalogueErrors_data();
    void statementErrorsAreCatalogueErrors();
    void preparedStatementTakesParameters();

private:
    // Declared before the connections, so it is destroyed after them and the settings outlive
    // both.
    std::unique_ptr<ScopedSettings> m_settings;
    std::unique_ptr<CatalogueConnection> m_connection;     // books-edge
    std::unique_ptr<CatalogueConnection> m_otherCaseNames; // books-case
};

void TestJetText::initTestCase()
{
    // The settings come first, so both connections are made and opened while they are in force.
    m_settings = std::make_unique<ScopedSettings>();
    m_connection = std::make_unique<CatalogueConnection>();
    m_connection->setDatabaseFile(fixturePath(QStringLiteral("books-edge.mdb")));
    // A failure here ends initTestCase(), and Qt Test then skips the remaining tests, so none of
    // them meets a connection that did not open.
    QVERIFY_THROWS_NO_EXCEPTION(m_connection->open());
    m_otherCaseNames = std::make_unique<CatalogueConnection>();
    m_otherCaseNames->setDatabaseFile(fixturePath(QStringLiteral("books-case.mdb")));
    QVERIFY_THROWS_NO_EXCEPTION(m_otherCaseNames->open());
}

void TestJetText::likePattern_data()
{
    QTest::addColumn<QString>("pattern");
    QTest::addColumn<QString>("text");
    QTest::addColumn<bool>("matches");
    QTest::newRow("% matches any run") << "%грипп%"
                                       << "Вакцина от гриппа" << true;
    QTest::newRow("% matches none") << "%грипп%"
                                    << "грипп" << true;
    QTest::newRow("% alone matches the empty text") << "%"
                                                    << "" << true;
    QTest::newRow("two % match the empty text") << "%%"
                                                << "" << true;
    // A pattern has to cover the text from end to end: 123 does not match 1234, because the 4 is
    // left over.
    QTest::newRow("no wildcard is the whole text") << "123"
                                                   << "1234" << false;
    QTest::newRow("empty pattern, empty text") << ""
                                               << "" << true;
    QTest::newRow("empty pattern, some text") << ""
                                              << "a" << false;
    QTest::newRow("_ is one character") << "2003/_"
                                        << "2003/7" << true;
    QTest::newRow("_ is not two") << "2003/_"
                                  << "2003/81" << false;
    QTest::newRow("_ is a Cyrillic letter too") << "М_"
                                                << "МР" << true;
    QTest::newRow("_ is not none") << "МР_"
                                   << "МР" << false;
    QTest::newRow("Cyrillic upper matches lower") << "%ГРИПП%"
                                                  << "грипп у детей" << true;
    QTest::newRow("Cyrillic lower matches upper") << "ёлочные%"
                                                  << "ЁЛОЧНЫЕ украшения" << true;
    // Ignoring case does not merge ё with е; they are different letters here, although they sort
    // side by side.
    QTest::newRow("ё is not е") << "елочные%"
                                << "ёлочные" << false;
    QTest::newRow("Latin ignores case") << "clinical%"
                                        << "CLINICAL guidelines" << true;
    QTest::newRow("set") << "[abc]x"
                         << "Bx" << true;
    QTest::newRow("set, no match") << "[abc]x"
                                   << "dx" << false;
    QTest::newRow("Cyrillic set") << "[мн]р"
                                  << "МР" << true;
    QTest::newRow("range") << "[0-9][0-9]/%"
                           << "96/123" << true;
    QTest::newRow("range, no match") << "[0-9][0-9]/%"
                                     << "МУ 3.1" << false;
    // The bounds and the letter are compared without regard to case: Ж falls between а and я only
    // once it is folded to ж.
    QTest::newRow("Cyrillic range ignores case") << "[а-я]%"
                                                 << "Жгут" << true;
    QTest::newRow("negated set") << "[!abc]x"
                                 << "dx" << true;
    QTest::newRow("negated set, no match") << "[!abc]x"
                                           << "Ax" << false;
    // Even a negated set has to use up one character, so the empty text fails.
    QTest::newRow("negated set is one character") << "[!a]"
                                                  << "" << false;
    // In brackets the % stands for itself, while the % after it is still a wildcard. It takes the
    // rest of the text after 0,05%.
    QTest::newRow("bracketed % is literal") << "%0,05[%]%"
                                            << "раствор 0,05% хлоргексидина" << true;
    QTest::newRow("bracketed % is not a run") << "%0,05[%]%"
                                              << "раствор 0,05 хлоргексидина" << false;
    QTest::newRow("bracketed _ is literal") << "%Ф[_]058%"
                                            << "форма Ф_058" << true;
    QTest::newRow("bracketed _ is not any") << "%Ф[_]058%"
                                            << "форма Ф-058" << false;
    // A hyphen with no upper bound after it makes no range, so the set holds x and the hyphen.
    QTest::newRow("- at the end of a set is itself") << "a[x-]b"
                                                     << "a-b" << true;
    // An empty pair of brackets uses up no character, which leaves a directly followed by b.
    QTest::newRow("[] is the empty text") << "a[]b"
                                          << "ab" << true;
    QTest::newRow("[ without ] is itself") << "a[b"
                                           << "a[b" << true;
    QTest::newRow("* and ? are plain characters") << "a*?"
                                                  << "a*?" << true;
    QTest::newRow("* is not a wildcard") << "a*"
                                         << "abc" << false;
    // The C++ literal is the pattern a\%. The backslash must be found in the text as itself, and
    // the % after it still takes any run, here bc.
    QTest::newRow("backslash is no escape") << "a\\%"
                                            << "a\\bc" << true;
    // The first % skips xx and ab is found. After the second %, the first two ab are followed by a
    // and not by c, so the search has to go on to the last one, where abc also ends the text.
    QTest::newRow("backtracking over a partial match") << "%ab%abc"
                                                       << "xxabyabababc" << true;
    QTest::newRow("several runs") << "%гр%п%а"
                                  << "вакцина от гриппа" << true;
    QTest::newRow("several runs, last part missing") << "%гр%п%я"
                                                     << "вакцина от гриппа" << false;
    // At the first a the text reads aaa and fails on the third letter. The retry must start just
    // one character later, where aab fits; jumping past the compared part would miss it.
    QTest::newRow("final run after a backtrack") << "%aab%"
                                                 << "aaabxyz" << true;
    QTest::newRow("final run after a missing part") << "%ab%c%"
                                                    << "xxabyab" << false;
    // abc is there, but ab follows it. Without a % at the end the literal has to close the text,
    // so finding it somewhere is not enough.
    QTest::newRow("literal at the very end") << "%abc"
                                             << "abcab" << false;
    QTest::newRow("literal at the very end, found") << "%abc"
                                                    << "ababc" << true;
    QTest::newRow("run before a set") << "%[0-9]"
                                      << "ГОСТ 7" << true;
    // Unlike padded comparisons in some databases, the blank in the pattern is a character the
    // text must have.
    QTest::newRow("trailing blank counts") << "МР "
                                           << "МР" << false;
    QTest::newRow("non-ASCII outside Latin and Cyrillic folds") << "%ΑΒΓ%"
                                                                << "αβγ" << true;
    // After a "%" a literal is looked for by every spelling that folds to it.
    QTest::newRow("found again past a partial match") << "%гриб%"
                                                      << "ГРИПП, гриБ" << true;
    // The two small б are false starts, one followed by б and one by a blank. The match begins at
    // the capital Б, so a search for one spelling alone would miss it.
    QTest::newRow("upper and lower spellings in turn") << "%ба"
                                                       << "бб БА" << true;
    // The Kelvin sign U+212A folds to k but takes three bytes in UTF-8 where k takes one, so
    // spellings of one letter may differ in length.
    QTest::newRow("Kelvin sign is k") << "%k%"
                                      << "5 \u212A" << true;
    QTest::newRow("long s is s") << "%s"
                                 << "\u017F" << true;
    // U+1C80 folds to в, again with three bytes against two.
    QTest::newRow("rounded ve is в") << "%в%"
                                     << "\u1C80" << true;
    // In UTF-8 г is D0 B3 and ó is C3 B3. A search that looked for the last byte only and did not
    // check the one before would match wrongly.
    QTest::newRow("another letter's last byte is no match") << "%г%"
                                                            << "ó" << false;
}

void TestJetText::likePattern()
{
    QFETCH(QString, pattern);
    QFETCH(QString, text);
    QFETCH(bool, matches);
    // The pattern is compiled from UTF-8 and tried on UTF-8 without a database, so a failure here
    // lies in the matcher and not in the SQL around it.
    const JetLikePattern compiled(pattern.toUtf8().toStdString());
    QCOMPARE(compiled.matches(text.toUtf8().toStdString()), matches);
}

namespace {

// A result as text: rows joined by "|", values by ",", NULL as "NULL".
QStringList rendered(const CatalogueResult &result)
{
    QStringList rows;
    for (const QVariantList &row : result.rows) {
        QStringList values;
        // NULL gets a word of its own, so it differs from the empty text, which adds nothing.
        // Values are not escaped, so expected data must not rely on a comma or a bar inside one.
        for (const QVariant &value : row)
            values.append(value.isNull() ? QStringLiteral("NULL") : value.toString());
        rows.append(values.join(QLatin1Char(',')));
    }
    return rows;
}

} // namespace

void TestJetText::statement_data()
{
    QTest::addColumn<QString>("sql");
    // This decides whether rows are compared as they come or after sorting both sides by number,
    // which suits only statements that return identifiers.
    QTest::addColumn<bool>("ordered"); // false: the statement asks for no order
    QTest::addColumn<QString>("expected");

    // Equality, DISTINCT and ORDER BY on text.
    QTest::newRow("= ignores Cyrillic case") << "SELECT b.* FROM Book b WHERE b.Type='мр'" << false << "1|4|5|14|16|17|21|23|24";
    // Book 6 holds the code with a blank after it. It is missing from the row above and alone in
    // this one, so equality does not ignore trailing blanks.
    QTest::newRow("= keeps a trailing blank") << "SELECT b.* FROM Book b WHERE b.Type='МР '" << false << "6";
    QTest::newRow("= with a quote in the code") << "SELECT b.* FROM Book b WHERE b.Type='М''Р'" << false << "11";
    QTest::newRow("empty code is not NULL") << "SELECT b.* FROM Book b WHERE b.Type=''" << false << "9";
    // The empty piece between the two bars is the empty code, which sorts after NULL and before
    // any letter. Spellings that differ only in case come out as one value.
    QTest::newRow("distinct types fold case, in Jet's order")
        << "SELECT DISTINCT TYPE FROM Book ORDER BY TYPE" << true << "NULL||XYZ|ИПП|М'Р|МР|МР |МУ";
    QTest::newRow("distinct years, NULL first, names in other case")
        << "SELECT DISTINCT YEAR FROM Book ORDER BY YEAR" << true << "NULL|1995|1996|1997|1998|1999|2000|2001|2002|2003|2005";
    QTest::newRow("year range") << "SELECT MAX(YEAR) As MX, MIN(YEAR) As Mn FROM Book" << true << "2005,1995";
    QTest::newRow("names differing in case are equal") << "SELECT a.Author_Id FROM Author a WHERE a.Name='кузнецов'" << false << "8|9";
    // By code point Ё comes before all of А to Я and would be first here; it has to land between Г
    // and М. The condition on Елкин adds no fourth row, since equality keeps the two letters
    // apart.
    QTest::newRow("ё sorts beside е, and is not е")
        << "SELECT a.Name FROM Author a WHERE a.Author_Id IN (11, 12, 16) OR a.Name='Елкин' ORDER BY a.Name" << true
        << "Гольдберг-Ким|Ёлкин|Мамедов";
    QTest::newRow("Latin before Cyrillic") << "SELECT b.* FROM Book b WHERE b.Book_ID IN (22, 18) ORDER BY b.Title" << true << "18|22";

    // The search panels' statements.
    QTest::newRow("title or annotation, any case")
        << "SELECT b.* FROM Book b WHERE b.Title like '%грипп%' or b.Annotation Like '%грипп%'" << false << "12|13";
    // The document with a NULL title is still listed, because its annotation matches. The next row
    // shows the title alone giving 24 of the 25.
    QTest::newRow("empty title search lists every document with a title or annotation")
        << "SELECT b.* FROM Book b WHERE b.Title like '%%' or b.Annotation Like '%%'" << false
        << "1|2|3|4|5|6|7|8|9|10|11|12|13|14|15|16|17|18|19|20|21|22|23|24|25";
    QTest::newRow("NULL title does not match") << "SELECT COUNT(*) FROM Book b WHERE b.Title like '%'" << true << "24";
    QTest::newRow("apostrophe in a pattern")
        << "SELECT b.* FROM Book b WHERE b.Title like '%д''Арсонваля%' or b.Annotation Like '%д''Арсонваля%'" << false << "3";
    // What was typed is 0,05% and the panel's own % follows it. The typed one is not escaped, so
    // the two together act as a single run.
    QTest::newRow("typed % acts as a wildcard") << "SELECT b.* FROM Book b WHERE b.Title like '%0,05%%' or b.Annotation Like '%0,05%%'" << false << "9";
    QTest::newRow("typed _ acts as a wildcard") << "SELECT b.* FROM Book b WHERE b.Title like '%Ф_058%' or b.Annotation Like '%Ф_058%'" << false << "10";
    QTest::newRow("markup is searched as stored")
        << "SELECT b.* FROM Book b WHERE b.Title like '%<p>%' or b.Annotation Like '%<p>%'" << false << "1";
    QTest::newRow("registration number with %") << "SELECT b.* FROM Book b WHERE b.RegNo like '2003/%'" << false << "8|9";
    QTest::newRow("registration number with _") << "SELECT b.* FROM Book b WHERE b.RegNo like '2003/_'" << false << "8";
    QTest::newRow("registration number, whole") << "SELECT b.* FROM Book b WHERE b.RegNo like '123'" << false << "5";
    // An empty expected text stands for no rows: an empty pattern matches neither NULL nor a
    // number made of blanks.
    QTest::newRow("registration number, empty") << "SELECT b.* FROM Book b WHERE b.RegNo like ''" << false << "";
    QTest::newRow("registration number, blanks are part of it") << "SELECT b.* FROM Book b WHERE b.RegNo like '   '" << false << "4";
    QTest::newRow("year") << "SELECT b.* FROM Book b WHERE b.Year=2003" << false << "8|9";
    QTest::newRow("no year 2004") << "SELECT b.* FROM Book b WHERE b.Year=2004" << false << "";
    QTest::newRow("rubric, all three codes")
        << "SELECT b.* FROM Book b INNER JOIN Book_Rubrica br ON b.Book_Id=br.Book_Id WHERE br.Code1=76 AND br.Code2=29 AND br.Code3=0"
        << false << "3|21|24";
    QTest::newRow("rubric with code 100") << "SELECT b.* FROM Book b INNER JOIN Book_Rubrica br ON b.Book_Id=br.Book_Id WHERE br.Code1=100 AND br.Code2=2 AND br.Code3=3"
                                          << false << "18";
    // The join gives a row for each link and nothing removes duplicates, so Book 15 comes twice.
    QTest::newRow("author, linked twice, listed twice")
        << "SELECT b.* FROM Book b INNER JOIN Book_Author ba ON b.Book_Id=ba.Book_Id WHERE ba.Author_Id=14" << false << "2|11|15|15";
    QTest::newRow("author without documents")
        << "SELECT b.* FROM Book b INNER JOIN Book_Author ba ON b.Book_Id=ba.Book_Id WHERE ba.Author_Id=13" << false << "";
    QTest::newRow("institution")
        << "SELECT b.* FROM Book b INNER JOIN Book_Institution bi ON b.Book_Id=bi.Book_Id WHERE bi.Inst_Id=1" << false << "1|5|6|11|17";
    // There is no ORDER BY, and yet the order is compared: the rows have to arrive as they are
    // stored, with 100 before 76 further on.
    QTest::newRow("whole rubric table in stored order") << "SELECT Code1, Code2, Code3 FROM Rubrica" << true
                                                        << "76,1,0|5,12,0|100,2,3|76,29,47|76,0,0|76,29,0|76,29,39|76,29,49|76,33,0|76,33,37|76,75,0|76,35,29";

    // The composition of the annotation.
    QTest::newRow("authors by OrdNo")
        << "SELECT a.Name, a.Initials FROM Author a INNER JOIN Book_Author ba ON a.Author_Id=ba.Author_Id WHERE ba.Book_Id=16 ORDER BY ba.OrdNo"
        << true << ",А.Б.|Гольдберг-Ким,М.Л.|Сидорова,";
    QTest::newRow("authors inserted out of order")
        << "SELECT a.Name, a.Initials FROM Author a INNER JOIN Book_Author ba ON a.Author_Id=ba.Author_Id WHERE ba.Book_Id=17 ORDER BY ba.OrdNo"
        << true << "Петров,П.П.|Иванов,И.И.";
    // Institution 8 comes before 7, so the names decide the order and not the identifiers that are
    // selected.
    QTest::newRow("institutions by name")
        << "SELECT i.Inst_Id FROM Institution i INNER JOIN Book_Institution bi ON i.Inst_Id=bi.Inst_Id WHERE bi.Book_Id=16 ORDER BY i.NAME"
        << true << "8|7";
    QTest::newRow("document without links")
        << "SELECT i.Name FROM Institution i INNER JOIN Book_Institution bi ON i.Inst_Id=bi.Inst_Id WHERE bi.Book_Id=14 ORDER BY i.NAME" << true << "";
}

void TestJetText::statement()
{
    QFETCH(QString, sql);
    QFETCH(bool, ordered);
    QFETCH(QString, expected);
    // Splitting an empty text would give a list with one empty string, which means one row with an
    // empty value. No rows needs an empty list.
    QStringList want = expected.isEmpty() ? QStringList() : expected.split(QLatin1Char('|'));
    // Compared as numbers, since as text 10 would come before 9.
    const auto byNumber = [](const QString &a, const QString &b) { return a.toInt() < b.toInt(); };
    if (!ordered)
        std::sort(want.begin(), want.end(), byNumber);
    // The same SQL goes to both catalogues, so a name that is looked up with regard to case fails
    // on the second one.
    for (CatalogueConnection *connection : {m_connection.get(), m_otherCaseNames.get()}) {
        CatalogueResult result = connection->query(sql);
        // Book queries select every column: their rows are told apart by Book_ID.
        if (sql.startsWith(QLatin1String("SELECT b.* "))) {
            // Raised to upper case because the second catalogue spells its column names
            // differently.
            QCOMPARE(result.columns.at(0).toUpper(), QStringLiteral("BOOK_ID"));
            for (QVariantList &row : result.rows)
                row = {row.at(0)};
        }
        QStringList rows = rendered(result);
        if (!ordered)
            std::sort(rows.begin(), rows.end(), byNumber);
        QCOMPARE(rows, want);
    }
}

void TestJetText::resultColumnsAsNamed()
{
    const CatalogueResult authors = m_connection->query(QStringLiteral(
        "SELECT a.Name, a.Initials FROM Author a INNER JOIN Book_Author ba ON a.Author_Id=ba.Author_Id WHERE ba.Book_Id=1 ORDER BY ba.OrdNo"));
    QCOMPARE(authors.columns, (QStringList{QStringLiteral("Name"), QStringLiteral("Initials")}));
    // The lookup ignores case and gives -1 for a name the result does not have, so callers have to
    // test for that before they index a row.
    QCOMPARE(authors.columnIndex(QStringLiteral("NAME")), 0);
    QCOMPARE(authors.columnIndex(QStringLiteral("INITIALS")), 1);
    QCOMPARE(authors.columnIndex(QStringLiteral("Stepen")), -1);
    const CatalogueResult years = m_connection->query(QStringLiteral("SELECT MAX(YEAR) As MX, MIN(YEAR) As Mn FROM Book"));
    QCOMPARE(years.columnIndex(QStringLiteral("MN")), 1);
    // Whole numbers arrive as 64-bit values, also when they come from MAX() and not from a column.
    QCOMPARE(years.rows.at(0).at(0).typeId(), QMetaType::LongLong);
    const CatalogueResult books = m_connection->query(QStringLiteral("SELECT b.* FROM Book b WHERE b.Year=1999"));
    // The star expands in the table's column order and spelling. statement() depends on this when
    // it takes the first value of a row as the Book_ID.
    QCOMPARE(books.columns, (QStringList{QStringLiteral("Book_ID"), QStringLiteral("RegNo"), QStringLiteral("Year"), QStringLiteral("Type"), QStringLiteral("Title"), QStringLiteral("Annotation"), QStringLiteral("PDFName")}));
}

// These are mistakes of different kinds, found at different stages, and each has to surface as the
// one exception type that callers catch.
void TestJetText::statementErrorsAreCatalogueErrors_data()
{
    QTest::addColumn<QString>("sql");
    QTest::newRow("syntax") << "SELEC b.* FROM Book b";
    QTest::newRow("missing table") << "SELECT * FROM Books";
    QTest::newRow("missing column") << "SELECT b.Publisher FROM Book b";
    // One call takes one statement. A semicolon at the end alone is accepted, as the count in the
    // test below shows.
    QTest::newRow("two statements") << "SELECT 1; SELECT 2";
    // A query may not change the catalogue, so a valid DELETE is an error as well.
    QTest::newRow("writing") << "DELETE FROM Book";
    QTest::newRow("LIKE with ESCAPE") << "SELECT b.* FROM Book b WHERE b.Title LIKE 'a!%' ESCAPE '!'";
    // Blank text holds no statement to run and is reported, not answered with an empty result.
    QTest::newRow("empty") << "  ";
}

void TestJetText::statementErrorsAreCatalogueErrors()
{
    QFETCH(QString, sql);
    QVERIFY_THROWS_EXCEPTION(CatalogueError, m_connection->query(sql));
    // The connection goes on.
    QCOMPARE(m_connection->query(QStringLiteral("SELECT COUNT(*) FROM Book;")).rows.at(0).at(0).toInt(), 25);
}

void TestJetText::preparedStatementTakesParameters()
{
    CatalogueStatement statement = m_connection->prepare(QStringLiteral("SELECT b.Book_ID FROM Book b WHERE b.Type=? AND b.Year>=? ORDER BY b.Book_ID"));
    // One prepared statement is run again and again with new values. The bound lower-case code
    // finds the stored upper-case one, so parameters are compared by the same rules as literals.
    QCOMPARE(rendered(statement.run({QStringLiteral("ипп"), 2002})), (QStringList{QStringLiteral("12"), QStringLiteral("13"), QStringLiteral("20"), QStringLiteral("25")}));
    QCOMPARE(rendered(statement.run({QStringLiteral("МУ"), 2005})), QStringList{QStringLiteral("7")});
    // A null variant is bound as NULL. In SQL no value equals NULL, so there are no rows, and this
    // is no error.
    QCOMPARE(rendered(statement.run({QVariant(), 2005})), QStringList());
    // With one value for two placeholders the run has to fail. SQLite itself would treat the
    // unbound one as NULL and quietly return nothing.
    QVERIFY_THROWS_EXCEPTION(CatalogueError, statement.run({QStringLiteral("МУ")}));
}

FOLIO_TEST_GUILESS_MAIN(TestJetText)
#include "tst_jettext.moc"
