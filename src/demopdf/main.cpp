// folioscope-demopdf BOOKS.json PDF-FOLDER
//
// Writes the PDF files of the demo catalogue at build time: one file per
// document of BOOKS.json (the exact content of the demo books.mdb), named as
// the program looks it up, with several pages, the document's title and
// annotation on the first. Needs a font with Cyrillic (DejaVu Sans); runs
// with QT_QPA_PLATFORM=offscreen.

#include "catalogue/DocumentTypes.h"
#include "catalogue/DocumentFile.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QFontDatabase>
#include <QGuiApplication>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QPainter>
#include <QPdfWriter>
#include <QTextDocumentFragment>

#include <cstdio>
#include <cstdlib>

namespace {

const QString FontFamily = QStringLiteral("DejaVu Sans");
// Used both for the writer's resolution and for measuring the page. The two must agree, since all
// positions below are in these pixels: an A4 page less 20 mm on each side is about 2008 by 3035 of
// them.
constexpr int Dpi = 300;

// The values that may be absent stay QVariant, so that a null year differs from the year 0. Title
// and annotation are already plain text. readDocuments() fills the struct by position, so the
// order of the members must match its list.
struct Document
{
    QVariant regNo;
    QVariant year;
    QVariant type;
    QString title;
    QString annotation;
    QVariant pdfName;
    int id = 0;
};

// Ends the process and does not come back: callers go on after it without a return, relying on
// their condition having been met.
void fail(const QString &message)
{
    std::fprintf(stderr, "folioscope-demopdf: %s\n", qPrintable(message));
    std::exit(1);
}

// A JSON null becomes an invalid QVariant, which isNull() recognises. A row shorter than the list
// of columns gives undefined values, and these end up null in the same way.
QVariant valueOf(const QJsonValue &value)
{
    return value.isNull() ? QVariant() : value.toVariant();
}

// The catalogue's texts carry a little HTML; the pages show it as plain text.
QString plain(const QVariant &value)
{
    return value.isNull() ? QString() : QTextDocumentFragment::fromHtml(value.toString()).toPlainText().trimmed();
}

// Reads tables.Book from the JSON file, where "columns" lists objects with a name and "rows" lists
// arrays in the same order. Cells are found by column name, so the columns may come in any order
// and in any letter case.
QList<Document> readDocuments(const QString &jsonFile)
{
    QFile file(jsonFile);
    if (!file.open(QIODevice::ReadOnly))
        fail(QStringLiteral("cannot read %1").arg(jsonFile));
    QJsonParseError error;
    const QJsonDocument json = QJsonDocument::fromJson(file.readAll(), &error);
    if (json.isNull())
        fail(QStringLiteral("%1: %2").arg(jsonFile, error.errorString()));
    // A missing key gives an empty object rather than an error. A file without the table Book
    // therefore fails at the column check below, at the first name it looks for.
    const QJsonObject book = json.object().value(QStringLiteral("tables")).toObject().value(QStringLiteral("Book")).toObject();

    QHash<QString, int> column;
    const QJsonArray columns = book.value(QStringLiteral("columns")).toArray();
    for (int i = 0; i < columns.size(); ++i)
        column.insert(columns.at(i).toObject().value(QStringLiteral("name")).toString().toUpper(), i);
    // This check makes the lookups below reliable: for an unknown name QHash::value() returns 0,
    // which would silently read the first column.
    for (const char *name : {"BOOK_ID", "REGNO", "YEAR", "TYPE", "TITLE", "ANNOTATION", "PDFNAME"})
        if (!column.contains(QString::fromLatin1(name)))
            fail(QStringLiteral("%1: the table Book has no column %2").arg(jsonFile, QString::fromLatin1(name)));

    QList<Document> documents;
    for (const QJsonValue &rowValue : book.value(QStringLiteral("rows")).toArray()) {
        const QJsonArray row = rowValue.toArray();
        // Turns a column name into the row's cell: with REGNO as the third column, at("REGNO")
        // reads element 2.
        const auto at = [&](const char *name) { return valueOf(row.at(column.value(QString::fromLatin1(name)))); };
        documents.append({at("REGNO"), at("YEAR"), at("TYPE"), plain(at("TITLE")), plain(at("ANNOTATION")),
                          at("PDFNAME"), at("BOOK_ID").toInt()});
    }
    return documents;
}

QFont font(qreal points, bool bold = false)
{
    QFont result(FontFamily);
    result.setPointSizeF(points);
    result.setBold(bold);
    return result;
}

// Draws a block of text across the page from `top` and returns the top of
// what comes next.
int drawBlock(QPainter &painter, int top, int width, const QFont &textFont, const QString &text,
              const QColor &colour = Qt::black, int spaceAfter = 40)
{
    painter.setFont(textFont);
    painter.setPen(colour);
    QRect used;
    // The rectangle is far taller than a page so that its height does not limit the text; the real
    // extent comes back in `used`. The gap is in pixels, so the default of 40 is about 3.4 mm at
    // 300 dpi. Text drawn from 0 to 49 with a gap of 80 puts the next block at 129.
    painter.drawText(QRect(0, top, width, 100000), Qt::TextWordWrap | Qt::AlignLeft | Qt::AlignTop, text, &used);
    return used.bottom() + spaceAfter;
}

const QStringList Sections = {
    QStringLiteral("Область применения"),
    QStringLiteral("Общие положения"),
    QStringLiteral("Порядок проведения"),
    QStringLiteral("Оценка результатов"),
    QStringLiteral("Заключение"),
};

QString sectionText(const Document &document, int section)
{
    // The title goes in last. Each arg() replaces the lowest place marker left, so a title that
    // itself contains something like %1 is not filled in by a later call.
    return QStringLiteral(
               "Раздел %1 документа «%2».\n\n"
               "Это демонстрационный документ. Каталог, к которому он относится, описывает документы "
               "настоящими сведениями: названием, аннотацией, регистрационным номером, годом издания и "
               "типом. Страницы же созданы при сборке программы, чтобы на них можно было показать "
               "просмотр, листание, изменение масштаба и печать.\n\n"
               "Текст раздела повторяет то, что уже сказано, и не содержит сведений о методе. "
               "Для работы пользуйтесь полным текстом документа, изданным учреждением-разработчиком.")
        .arg(section)
        .arg(document.title);
}

// Draws the first page with the document's particulars and one section on each further page. Every
// block starts at the `top` returned by the one before it, so the order of the calls is the order
// on the page.
void writeDocument(const QString &path, const Document &document)
{
    // The id varies the length between 3 and 6 pages while keeping it the same in every build: id
    // 8 gives 3 pages, id 7 gives 6.
    const int pages = 3 + document.id % 4;
    QPdfWriter writer(path);
    // Size, resolution and margins are set before the painter starts, because starting it opens
    // the first page with the layout in force.
    writer.setPageSize(QPageSize(QPageSize::A4));
    writer.setResolution(Dpi);
    writer.setPageMargins(QMarginsF(20, 20, 20, 20), QPageLayout::Millimeter);
    writer.setTitle(document.title);
    writer.setCreator(QStringLiteral("Фолиоскоп"));
    QPainter painter(&writer);
    // The painter is inactive when the file could not be opened for writing.
    if (!painter.isActive())
        fail(QStringLiteral("cannot write %1").arg(path));
    // The painter's origin is the corner of the area inside the margins.
    const QSize area = writer.pageLayout().paintRectPixels(Dpi).size();
    const QString regNo = document.regNo.toString().trimmed();

    for (int page = 1; page <= pages; ++page) {
        // The painter has already opened page 1; asking for a new page there would leave a blank
        // one in front.
        if (page > 1)
            writer.newPage();
        int top = 0;
        if (page == 1) {
            top = drawBlock(painter, top, area.width(), font(9),
                            QStringLiteral("Фолиоскоп · демонстрационный каталог"), Qt::darkGray, 80);
            // A type without a name gives no line at all, and the registration number moves up
            // into its place.
            const QString typeName = documentTypeName(document.type);
            if (!typeName.isEmpty())
                top = drawBlock(painter, top, area.width(), font(13, true), typeName.toUpper(), Qt::black, 20);
            QString line = QStringLiteral("Рег. № %1").arg(regNo);
            if (!document.year.isNull())
                line += QStringLiteral(" · %1 г.").arg(document.year.toInt());
            top = drawBlock(painter, top, area.width(), font(11), line, Qt::black, 80);
            top = drawBlock(painter, top, area.width(), font(17, true), document.title, Qt::black, 90);
            if (!document.annotation.isEmpty()) {
                top = drawBlock(painter, top, area.width(), font(12, true), QStringLiteral("Аннотация"), Qt::black, 20);
                drawBlock(painter, top, area.width(), font(11), document.annotation);
            }
        } else {
            top = drawBlock(painter, top, area.width(), font(9), document.title, Qt::darkGray, 80);
            // Page 2 carries section 1. On page 6 the section is 5 and the heading index (5 - 1) %
            // 5 = 4, the last one; the remainder keeps the index inside the list should the page
            // count grow.
            const int section = page - 1;
            top = drawBlock(painter, top, area.width(), font(14, true),
                            QStringLiteral("%1. %2").arg(section).arg(Sections.at((section - 1) % Sections.size())),
                            Qt::black, 40);
            drawBlock(painter, top, area.width(), font(11), sectionText(document, section));
        }
        // The blocks above leave their own font and colour in the painter, so the footer sets both
        // again. It sits in a fixed strip of 60 pixels at the bottom, whatever height the text
        // took.
        painter.setFont(font(9));
        painter.setPen(Qt::darkGray);
        painter.drawText(QRect(0, area.height() - 60, area.width(), 60), Qt::AlignHCenter | Qt::AlignBottom,
                         QStringLiteral("Рег. № %1 · Страница %2 из %3").arg(regNo).arg(page).arg(pages));
    }
    // Ended explicitly, since the destructor would finish the file without a way to report
    // failure.
    if (!painter.end())
        fail(QStringLiteral("cannot finish %1").arg(path));
}

} // namespace

int main(int argc, char **argv)
{
    // Fonts can be queried and drawn only once the application object exists, so it comes before
    // everything else.
    QGuiApplication app(argc, argv);
    if (argc != 3)
        fail(QStringLiteral("usage: folioscope-demopdf BOOKS.json PDF-FOLDER"));
    // Without it every Cyrillic letter would come out as a box.
    if (!QFontDatabase::families().contains(FontFamily))
        fail(QStringLiteral("the font %1 is not installed (Debian: fonts-dejavu-core)").arg(FontFamily));

    const QString folder = QString::fromLocal8Bit(argv[2]);
    int written = 0;
    for (const Document &document : readDocuments(QString::fromLocal8Bit(argv[1]))) {
        // Name and path come from the same functions the check command of folioscope-catalogue
        // uses, so the files written here are the ones it looks for.
        const QString base = DocumentFile::baseName(document.pdfName, document.regNo);
        if (base.isEmpty())
            continue; // the program looks for no file either
        const QString path = DocumentFile::path(folder, base);
        // The folder is derived from the complete path, so subfolders in it are created too. One
        // that already exists counts as success.
        if (!QDir().mkpath(QFileInfo(path).absolutePath()))
            fail(QStringLiteral("cannot create the folder of %1").arg(path));
        writeDocument(path, document);
        ++written;
    }
    std::printf("folioscope-demopdf: %d PDF files in %s\n", written, qPrintable(folder));
    return 0;
}
