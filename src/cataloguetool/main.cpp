// folioscope-catalogue: the catalogue maintainers' tool.
//
//   folioscope-catalogue import BOOKS.mdb OUT.sqlite
//   folioscope-catalogue query BOOKS.mdb "SQL"
//   folioscope-catalogue check BOOKS.mdb PDFDIR
//   folioscope-catalogue index BOOKS.mdb PDFDIR [-o OUT.sqlite] [-j N]
//   folioscope-catalogue text-search INDEX QUERY
//   folioscope-catalogue --help | -h | --version
//
// Everything goes through the viewer's own catalogue connection, so a query
// here sees exactly what the viewer sees.

#include "catalogue/CatalogueConnection.h"
#include "catalogue/DocumentFile.h"
#include "cataloguetool/FullTextCommands.h"

#include <QCoreApplication>
#include <QFile>
#include <QLocale>
#include <QStringList>

#include <cstdio>
#include <unistd.h>

namespace {

constexpr int exitFailure = 2; // errors; 1 is the answer "documents are missing" of check

// The heading stands only here: main() prints FullTextCommands::usage straight after this text, so
// those lines continue the same list. Keep the two in that order and keep the closing line break.
const char usage[] = "Использование:\n"
                     "  folioscope-catalogue import КАТАЛОГ.mdb КОПИЯ.sqlite\n"
                     "  folioscope-catalogue query КАТАЛОГ.mdb \"SQL\"\n"
                     "  folioscope-catalogue check КАТАЛОГ.mdb ПАПКА_PDF\n";

const char help[] = "\n"
                    "Инструмент сопровождающих каталог Фолиоскопа. Читает каталог так же, как\n"
                    "программа просмотра, и пользуется её копией каталога; в сам каталог не пишет.\n"
                    "\n"
                    "  import       записать каталог в файл SQLite КОПИЯ.sqlite. Файл, который уже\n"
                    "               есть, заменяется, только если это копия, сделанная этой\n"
                    "               программой; сам каталог, папка или устройство не заменяются.\n"
                    "  query        выполнить один оператор SQL и вывести строки результата через\n"
                    "               табуляцию (первая строка — имена столбцов, NULL — \\N).\n"
                    "               Язык — SQL SQLite 3 над копией каталога, только чтение:\n"
                    "               SELECT (с WITH, JOIN, GROUP BY, подзапросами) или PRAGMA;\n"
                    "               таблицы Book, Rubrica, Author, Institution, Book_Rubrica,\n"
                    "               Book_Author, Book_Institution и их столбцы названы как в\n"
                    "               каталоге. Регистр букв в именах, сравнениях и ORDER BY не\n"
                    "               различается; LIKE — как в Jet: %, _, [абв], [а-я], [!абв].\n"
                    "  check        вывести Book_ID и ожидаемое имя файла каждого документа, файла\n"
                    "               PDF которого нет в ПАПКА_PDF.\n"
                    "  index        построить или обновить полнотекстовый индекс файлов PDF.\n"
                    "  text-search  найти документы в полнотекстовом индексе.\n"
                    "  -h, --help   показать эту справку и выйти.\n"
                    "  --version    показать версию и выйти.\n"
                    "\n"
                    "Код выхода: 0 — успех; 1 — check нашёл отсутствующие файлы или text-search\n"
                    "ничего не нашёл; 2 — ошибка (одна строка в стандартном потоке ошибок).\n"
                    "Подробнее: man folioscope-catalogue\n";

// One field of tab-separated output: NULL as \N; backslash, tab and line
// breaks escaped, so that every row stays on one line.
QString tsvField(const QVariant &value)
{
    // A null is settled before the type is looked at. An empty string is not null and gives an
    // empty field, so the two stay apart in the output.
    if (value.isNull())
        return QStringLiteral("\\N");
    QString text;
    // Doubles are written with the fewest digits that still read back as the same number, always
    // with a decimal point whatever the locale. Byte arrays become hex: the bytes 01 FF give
    // 0x01ff.
    if (value.typeId() == QMetaType::Double)
        text = QString::number(value.toDouble(), 'g', QLocale::FloatingPointShortest);
    else if (value.typeId() == QMetaType::QByteArray)
        text = QStringLiteral("0x") + QString::fromLatin1(value.toByteArray().toHex());
    else
        text = value.toString();
    // Doubling the backslash is what keeps the NULL mark unique: a text that really consists of \N
    // comes out as \\N. A text of a, tab, b becomes the four characters a\tb.
    QString escaped;
    escaped.reserve(text.size());
    for (const QChar c : text) {
        switch (c.unicode()) {
        case '\\':
            escaped += QLatin1String("\\\\");
            break;
        case '\t':
            escaped += QLatin1String("\\t");
            break;
        case '\n':
            escaped += QLatin1String("\\n");
            break;
        case '\r':
            escaped += QLatin1String("\\r");
            break;
        default:
            escaped += c;
            break;
        }
    }
    return escaped;
}

// An import's progress on the terminal, as one line rewritten in place and
// erased when the import is over; nothing when stderr is not a terminal.
class TerminalProgress
{
public:
    // The slot captures this object's address, while its lifetime is tied to the connection. The
    // connection may therefore report import progress only while this object exists; main()
    // declares it after the connection and keeps it until the command returns.
    explicit TerminalProgress(CatalogueConnection &connection)
    {
        if (isatty(fileno(stderr)))
            QObject::connect(&connection, &CatalogueConnection::importProgress, &connection, [this](const QString &table, qint64 rows, qint64 total) {
                // The carriage return goes back to the start of the line and the escape sequence
                // clears from the cursor to its end, so a shorter line leaves no tail of a longer
                // one before it.
                std::fprintf(stderr, "\rИмпорт: %s %lld из %lld\033[K", table.toUtf8().constData(), static_cast<long long>(rows), static_cast<long long>(total));
                m_shown = true;
            });
    }
    ~TerminalProgress()
    {
        // Only a line that was really shown is erased. An import that reported nothing, or output
        // to a pipe, gets no control characters.
        if (m_shown)
            std::fputs("\r\033[K", stderr);
    }
    // A copy would not be the object the slot writes to, and would erase the line a second time.
    TerminalProgress(const TerminalProgress &) = delete;
    TerminalProgress &operator=(const TerminalProgress &) = delete;

private:
    bool m_shown = false;
};

// Rows of tab-separated UTF-8 on standard output. The fields are joined as they are, so callers
// pass each value through tsvField() first; a raw tab or line break would shift the columns.
class Output
{
public:
    Output() { m_file.open(stdout, QIODevice::WriteOnly); }
    void line(const QStringList &fields) { m_file.write((fields.join(QLatin1Char('\t')) + QLatin1Char('\n')).toUtf8()); }

private:
    QFile m_file;
};

// Prints the column names, then the rows. The whole result is fetched before the first write, so a
// statement that throws leaves standard output empty, without even a header. A result without rows
// still gives the header and exit code 0.
int query(CatalogueConnection &connection, const QString &sql)
{
    connection.open();
    const CatalogueResult result = connection.query(sql);
    Output out;
    QStringList header;
    for (const QString &column : result.columns)
        header.append(tsvField(column));
    out.line(header);
    for (const QVariantList &row : result.rows) {
        QStringList fields;
        for (const QVariant &value : row)
            fields.append(tsvField(value));
        out.line(fields);
    }
    return 0;
}

// Lists "Book_ID <tab> expected file" for every document whose PDF file is
// not in the folder (a document without any file name included).
int check(CatalogueConnection &connection, const QString &folder)
{
    connection.open();
    // All columns are selected and then looked up by name, so that a catalogue lacking one of them
    // is reported in plain words below, before any row is read.
    const CatalogueResult books = connection.query(QStringLiteral("SELECT * FROM Book"));
    const int id = books.columnIndex(QStringLiteral("BOOK_ID"));
    const int pdfName = books.columnIndex(QStringLiteral("PDFNAME"));
    const int regNo = books.columnIndex(QStringLiteral("REGNO"));
    if (id < 0 || pdfName < 0 || regNo < 0)
        throw CatalogueError(QStringLiteral("В таблице Book нет столбцов Book_ID, PDFName и RegNo"));
    Output out;
    // Counts the lines printed. Only whether it is zero matters to the exit code: 3 missing files
    // and 300 both give 1.
    int missing = 0;
    for (const QVariantList &book : books.rows) {
        // The name comes from PDFName and RegNo by the rule in DocumentFile, which
        // folioscope-demopdf also uses to name its files. An empty base name means there is no
        // file to look for, and the path is left empty instead of naming the folder itself.
        const QString base = DocumentFile::baseName(book.at(pdfName), book.at(regNo));
        const QString path = base.isEmpty() ? QString() : DocumentFile::path(folder, base);
        if (!path.isEmpty() && DocumentFile::isPresent(path))
            continue;
        // For a document without a file name the second field is empty, but the tab is still
        // there, so every line has two fields.
        out.line({tsvField(book.at(id)), tsvField(path)});
        ++missing;
    }
    return missing > 0 ? 1 : 0;
}

} // namespace

// Sorts out help, version and usage errors first, then runs one command. Failures travel as
// CatalogueError to the single handler at the end, which turns them into one line on stderr and
// exit code 2.
int main(int argc, char **argv)
{
    QCoreApplication app(argc, argv);
    // The viewer's names, so that both share the catalogue cache.
    QCoreApplication::setOrganizationName(QStringLiteral("Vantor"));
    QCoreApplication::setApplicationName(QStringLiteral("Folio"));

    // Without the program's name the command is the first element, which is the form
    // FullTextCommands::run() expects.
    const QStringList arguments = QCoreApplication::arguments().mid(1);
    // Help and version count only as the sole argument. "query --help" has two arguments and falls
    // through to the usage error below.
    if (arguments.size() == 1 && (arguments.first() == u"--help" || arguments.first() == u"-h")) {
        std::fputs(usage, stdout);
        std::fputs(FullTextCommands::usage, stdout);
        std::fputs(help, stdout);
        return 0;
    }
    if (arguments.size() == 1 && arguments.first() == u"--version") {
        std::fputs("folioscope-catalogue " FOLIOSCOPE_VERSION "\n", stdout);
        return 0;
    }
    // The full-text commands take options, so their number of arguments varies and they check it
    // themselves. The other three need exactly a command and two operands.
    const bool fullText = !arguments.isEmpty() && FullTextCommands::handles(arguments.first());
    // The size is tested before at(0) is read, so an empty command line ends in the usage text and
    // never reaches into an empty list.
    if (!fullText && (arguments.size() != 3 || !QStringList{QStringLiteral("import"), QStringLiteral("query"), QStringLiteral("check")}.contains(arguments.at(0)))) {
        std::fputs(usage, stderr);
        std::fputs(FullTextCommands::usage, stderr);
        std::fputs("Справка: folioscope-catalogue --help\n", stderr);
        return exitFailure;
    }
    // Declared outside the try block so that it outlives the progress object, whose slot is
    // attached to it. The full-text commands leave it unopened; index makes a connection of its
    // own.
    CatalogueConnection connection;
    try {
        if (fullText)
            return FullTextCommands::run(arguments);
        connection.setDatabaseFile(arguments.at(1));
        // Leaving the try block destroys this object before the handler's body runs, so the
        // progress line is already erased when the error message is printed.
        const TerminalProgress progress(connection);
        const QString &command = arguments.at(0);
        if (command == QLatin1String("import")) {
            connection.importTo(arguments.at(2));
            return 0;
        }
        if (command == QLatin1String("query"))
            return query(connection, arguments.at(2));
        return check(connection, arguments.at(2));
    } catch (const CatalogueError &error) {
        QString message = error.message();
        // A message may span several lines, but the tool promises its callers a single line per
        // error.
        message.replace(QLatin1Char('\n'), QLatin1Char(' '));
        std::fprintf(stderr, "folioscope-catalogue: %s\n", message.toUtf8().constData());
        return exitFailure;
    }
}
