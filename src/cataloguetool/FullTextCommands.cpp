#include "cataloguetool/FullTextCommands.h"

#include "catalogue/CatalogueConnection.h"
#include "fulltext/FullTextIndex.h"
#include "fulltext/FullTextIndexer.h"
#include "fulltext/FullTextLocation.h"
#include "fulltext/FullTextQuery.h"
#include "fulltext/FullTextSources.h"
#include "fulltext/IndexingProgress.h"
#include "pdfprotocol/RussianDictionary.h"

#include <QEventLoop>
#include <QFile>

#include <algorithm>
#include <cstdio>
#include <thread>
#include <unistd.h>

namespace {

constexpr int exitNoHits = 1;
constexpr int exitFailure = 2;

void say(const QString &line)
{
    std::fprintf(stderr, "%s\n", line.toUtf8().constData());
}

// In one write: stderr is unbuffered, and a catalogue may list thousands.
void list(const QString &caption, const QStringList &items)
{
    if (items.isEmpty())
        return;
    QString lines = QStringLiteral("%1 (%2):\n").arg(caption).arg(items.size());
    for (const QString &item : items)
        lines += QStringLiteral("  ") + item + QLatin1Char('\n');
    std::fputs(lines.toUtf8().constData(), stderr);
}

// index BOOKS.mdb PDFDIR [-o OUT] [-j N]: builds or brings up to date the
// index of the catalogue's documents; without -o, the prebuilt index beside
// the catalogue.
int index(const QStringList &arguments)
{
    QStringList files;
    QString output;
    int jobs = 0;
    for (qsizetype i = 1; i < arguments.size(); ++i) {
        const QString &argument = arguments.at(i);
        if ((argument == u"-o" || argument == u"-j") && i + 1 < arguments.size()) {
            const QString value = arguments.at(++i);
            if (argument == u"-o") {
                output = value;
            } else {
                bool ok = false;
                jobs = value.toInt(&ok);
                if (!ok || jobs < 1)
                    throw CatalogueError(QStringLiteral("Число процессов -j должно быть целым и не меньше 1: %1").arg(value));
            }
        } else {
            files.append(argument);
        }
    }
    if (files.size() != 2) {
        std::fputs("Использование:\n", stderr);
        std::fputs(FullTextCommands::usage, stderr);
        return exitFailure;
    }
    const QString folder = files.at(1);
    if (output.isEmpty())
        output = FullTextLocation::prebuiltFile(files.at(0));

    FullTextIndex index;
    index.open(output, FullTextIndex::Access::ReadWrite);
    const QHash<qint64, FullTextDocument> indexed = index.documents();
    FullTextIndexer indexer(index);
    if (jobs > 0)
        indexer.setParallelism(jobs);
    // A new index reads every file: its build starts while the catalogue is read.
    if (indexed.isEmpty())
        indexer.warmUp();
    CatalogueConnection catalogue;
    catalogue.setDatabaseFile(files.at(0));
    catalogue.open();
    const QList<FullTextSource> sources = FullTextSources::read(catalogue, folder);
    // On a terminal the line is rewritten in place; into a file or a pipe, one line each.
    const bool terminal = isatty(fileno(stderr));
    QObject::connect(&indexer, &FullTextIndexer::progress, [terminal](int done, int total) {
        std::fprintf(stderr, terminal ? "\r%s" : "%s\n", IndexingProgress(done, total).toUtf8().constData());
    });
    FullTextIndexer::Summary summary;
    QEventLoop loop;
    QObject::connect(&indexer, &FullTextIndexer::finished, &loop, [&](const FullTextIndexer::Summary &result) {
        summary = result;
        loop.quit();
    });
    indexer.start(FullTextPlan::make(sources, folder, indexed, FullTextPlan::Compare::SizeAndTime));
    loop.exec();
    if (terminal)
        std::fputs("\n", stderr);
    if (!summary.error.isEmpty())
        throw CatalogueError(summary.error);
    say(QStringLiteral("Прочитано документов: %1, без изменений: %2, убрано из индекса: %3")
            .arg(summary.read)
            .arg(summary.unchanged)
            .arg(summary.removed));
    list(QStringLiteral("Без текстового слоя"), summary.noText);
    list(QStringLiteral("Пропущены"), summary.failed);
    list(QStringLiteral("Нет файла"), summary.missing);
    index.compact();
    return 0;
}

// text-search INDEX QUERY [--limit N]: one line a document found, best
// first (the first N only, when given): registration number, tab, page
// from 1, tab, snippet (HTML, the words in <b>).
int textSearch(const QStringList &arguments)
{
    QStringList operands;
    int limit = -1;
    for (qsizetype i = 1; i < arguments.size(); ++i) {
        if (arguments.at(i) == u"--limit" && i + 1 < arguments.size()) {
            bool ok = false;
            limit = arguments.at(++i).toInt(&ok);
            if (!ok || limit < 1)
                throw CatalogueError(QStringLiteral("Число результатов --limit должно быть целым и не меньше 1: %1").arg(arguments.at(i)));
        } else {
            operands.append(arguments.at(i));
        }
    }
    if (operands.size() != 2) {
        std::fputs("Использование:\n", stderr);
        std::fputs(FullTextCommands::usage, stderr);
        return exitFailure;
    }
    // Russian words' lemmas need both of the dictionary's parts: its list
    // of entries without flags is read on a thread of its own while
    // hunspell reads the rest here (a tenth of the command's time, each
    // once). Other words, and the snippets, need neither.
    const bool russian = std::any_of(operands.at(1).cbegin(), operands.at(1).cend(), [](QChar c) { return c.script() == QChar::Script_Cyrillic; });
    std::jthread bareEntries;
    if (russian)
        bareEntries = std::jthread([] { RussianDictionary::shared().isBareEntry(QString()); });
    const FullTextQuery query = FullTextQuery::parse(operands.at(1));
    if (!query.isValid())
        throw CatalogueError(query.error());
    FullTextIndex index;
    index.open(operands.at(0), FullTextIndex::Access::ReadOnly);
    QList<FullTextHit> hits = index.search(query, limit);
    index.addSnippets(query, hits);
    QFile out;
    out.open(stdout, QIODevice::WriteOnly);
    for (const FullTextHit &hit : hits)
        out.write(QStringLiteral("%1\t%2\t%3\n").arg(hit.regNo.simplified()).arg(hit.page).arg(hit.snippetHtml()).toUtf8());
    return hits.isEmpty() ? exitNoHits : 0;
}

} // namespace

namespace FullTextCommands {

const char usage[] = "  folioscope-catalogue index КАТАЛОГ.mdb ПАПКА_PDF [-o ИНДЕКС.sqlite] [-j N]\n"
                     "  folioscope-catalogue text-search ИНДЕКС ЗАПРОС [--limit N]\n";

bool handles(const QString &command)
{
    return command == u"index" || command == u"text-search";
}

int run(const QStringList &arguments)
{
    return arguments.first() == u"index" ? index(arguments) : textSearch(arguments);
}

} // namespace FullTextCommands
