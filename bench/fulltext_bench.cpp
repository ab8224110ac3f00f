// fulltext-bench: the full-text benchmark's own program (run by bench/fulltext.sh).
//
//   fulltext-bench pdfs BOOKS.mdb FOLDER COUNT
//       writes COUNT PDF files of Russian text, for the first COUNT documents
//       of the catalogue that name a file, where the program looks for them
//   fulltext-bench eval-pdfs BOOKS.mdb FOLDER TEXTS
//       lays out the files doc-NNNN.txt of the folder TEXTS as PDF files of
//       the catalogue's first documents, the lines justified by breaking
//       words with a hyphen at their ends; prints the registration number
//       and the text file of each, and writes TEXTS/broken.tsv (text file,
//       word broken at a line's end)
//   fulltext-bench queries INDEX
//       times queries over the whole index: every document found ranked,
//       with 50 snippets, with all, and the first 50 alone with theirs (on
//       the connection of the earlier runs, and on one opened for them), and
//       whether those first 50 are the whole ranking's
//   fulltext-bench agree HELPER FOLDER
//       lists, page by page, the terms that the index reads from the PDF
//       files of the folder and the viewer's find does not

#include "catalogue/CatalogueConnection.h"
#include "fulltext/FullTextIndex.h"
#include "fulltext/FullTextQuery.h"
#include "fulltext/FullTextSources.h"
#include "PageTermsOfEngines.h"
#include "RussianPdf.h"

#include <QDir>
#include <QDirIterator>
#include <QElapsedTimer>
#include <QFile>
#include <QFontMetrics>
#include <QFileInfo>
#include <QGuiApplication>
#include <QPainter>
#include <QSet>
#include <QStandardPaths>

#include <algorithm>
#include <atomic>
#include <functional>
#include <cstdio>
#include <mutex>
#include <random>
#include <thread>

namespace {

// Lemmas of a methodical document, each in several forms, so that the
// index sees what real texts give it: one stem under many endings.
const QList<QStringList> words = {
    {"лечение", "лечения", "лечению", "лечением", "лечении"},
    {"диагностика", "диагностики", "диагностику", "диагностикой"},
    {"пиелонефрит", "пиелонефрита", "пиелонефритом", "пиелонефрите"},
    {"ребёнок", "ребенка", "детей", "детям", "детьми"},
    {"больной", "больного", "больных", "больным"},
    {"метод", "метода", "методом", "методы", "методов"},
    {"препарат", "препарата", "препаратов", "препаратами"},
    {"антибиотик", "антибиотика", "антибиотиков", "антибиотиками"},
    {"инфекция", "инфекции", "инфекций", "инфекциями"},
    {"исследование", "исследования", "исследований", "исследованием"},
    {"кровь", "крови", "кровью"},
    {"почка", "почки", "почек", "почечной"},
    {"воспаление", "воспаления", "воспалительного", "воспалительных"},
    {"профилактика", "профилактики", "профилактическую"},
    {"врач", "врача", "врачей", "врачом"},
    {"симптом", "симптома", "симптомов", "симптомами"},
    {"хронический", "хронического", "хронической", "хронических"},
    {"острый", "острого", "острой", "острых"},
    {"клинический", "клинического", "клинических", "клиническими"},
    {"результат", "результата", "результатов", "результатами"},
    {"эффективность", "эффективности", "эффективностью"},
    {"осложнение", "осложнения", "осложнений", "осложнениями"},
    {"терапия", "терапии", "терапию", "терапией"},
    {"назначение", "назначения", "назначают", "назначается"},
    {"применение", "применения", "применяют", "применяется"},
    {"показание", "показания", "показаний"},
    {"противопоказание", "противопоказания", "противопоказаний"},
    {"доза", "дозы", "дозе", "дозировка"},
    {"сутки", "суток", "суточной"},
    {"течение", "течения", "течении"},
    {"гепатит", "гепатита", "гепатитом"},
    {"бронхит", "бронхита", "бронхитом"},
    {"анемия", "анемии", "анемией"},
    {"обследование", "обследования", "обследованию"},
    {"пациент", "пациента", "пациентов", "пациентам"},
    {"лаборатория", "лабораторной", "лабораторных"},
    {"учреждение", "учреждения", "учреждений"},
    {"здравоохранение", "здравоохранения"},
    {"ёмкость", "ёмкости"},
    {"счёт", "счёта", "подсчёт"},
};
const QStringList joiners = {"и", "в", "при", "у", "с", "на", "для", "по", "от", "после", "не", "или", "а также"};

QString sentence(std::mt19937 &random)
{
    std::uniform_int_distribution<int> length(6, 16);
    std::uniform_int_distribution<int> lemma(0, int(words.size()) - 1);
    std::uniform_int_distribution<int> joiner(0, int(joiners.size()) - 1);
    std::bernoulli_distribution join(0.3);
    QStringList parts;
    const int n = length(random);
    for (int i = 0; i < n; ++i) {
        if (i > 0 && join(random))
            parts.append(joiners.at(joiner(random)));
        const QStringList &forms = words.at(lemma(random));
        parts.append(forms.at(std::uniform_int_distribution<int>(0, int(forms.size()) - 1)(random)));
    }
    QString text = parts.join(QLatin1Char(' '));
    text[0] = text[0].toUpper();
    return text + QLatin1Char('.');
}

void writePdf(const QString &path, const QString &regNo, int seed)
{
    std::mt19937 random(static_cast<std::mt19937::result_type>(seed));
    const int pages = std::uniform_int_distribution<int>(4, 16)(random);
    A4PdfPainter pdf(path, 10);
    QPainter &painter = pdf.painter;
    const QRect area(QPoint(0, 0), pdf.area());
    for (int page = 1; page <= pages; ++page) {
        if (page > 1)
            pdf.writer.newPage();
        QString text = QStringLiteral("Рег. № %1. Страница %2.\n").arg(regNo).arg(page);
        while (text.size() < 2400)
            text += sentence(random) + QLatin1Char(' ');
        painter.drawText(area, Qt::TextWordWrap | Qt::AlignLeft | Qt::AlignTop, text);
    }
    painter.end();
}

int pdfs(const QString &catalogueFile, const QString &folder, int count)
{
    CatalogueConnection catalogue;
    catalogue.setDatabaseFile(catalogueFile);
    catalogue.open();
    const QList<FullTextSource> sources = FullTextSources::read(catalogue, folder);
    QList<FullTextSource> chosen;
    QSet<QString> paths;
    for (const FullTextSource &source : sources) {
        if (chosen.size() == count)
            break;
        if (!paths.contains(source.path)) {
            paths.insert(source.path);
            chosen.append(source);
        }
    }
    for (const FullTextSource &source : chosen)
        QDir().mkpath(QFileInfo(source.path).absolutePath());
    std::atomic<int> next{0};
    std::vector<std::thread> threads;
    for (unsigned t = 0; t < std::max(1u, std::thread::hardware_concurrency()); ++t) {
        threads.emplace_back([&] {
            for (int i = next++; i < chosen.size(); i = next++)
                writePdf(chosen.at(i).path, chosen.at(i).regNo, i + 1);
        });
    }
    for (std::thread &thread : threads)
        thread.join();
    std::printf("%lld PDF files written\n", static_cast<long long>(chosen.size()));
    return 0;
}

bool isVowel(QChar c)
{
    return QStringLiteral("аеёиоуыэюяАЕЁИОУЫЭЮЯ").contains(c);
}

// Where a Russian word may be broken at a line's end, by the common rule:
// after a vowel, two letters at least on either side, the rest with a vowel
// of its own, never before ь, ъ or й. Positions from the longest part first.
QList<qsizetype> breakPoints(const QString &word)
{
    QList<qsizetype> points;
    for (qsizetype at = word.size() - 2; at >= 2; --at) {
        const QChar next = word.at(at).toLower();
        if (!isVowel(word.at(at - 1)) || next == u'ь' || next == u'ъ' || next == u'й')
            continue;
        if (std::any_of(word.cbegin() + at, word.cend(), isVowel))
            points.append(at);
    }
    return points;
}

bool isRussianWord(const QString &word)
{
    return word.size() >= 5 && std::all_of(word.cbegin(), word.cend(), [](QChar c) { return c >= QChar(0x0410) && c <= QChar(0x044F); });
}

// Lays out the paragraphs on A4 pages, one line at a time; a word that does
// not fit is broken with a hyphen where it may be (at its own hyphen, for a
// compound), the rest beginning the next line. The words broken go to `broken`.
void writeLaidOut(const QString &path, const QStringList &paragraphs, QStringList &broken)
{
    A4PdfPainter pdf(path, 10);
    QPainter &painter = pdf.painter;
    const QSize area = pdf.area();
    const QFontMetrics metrics = painter.fontMetrics();
    const int lineHeight = metrics.lineSpacing();
    int y = metrics.ascent();
    const auto newLine = [&] {
        y += lineHeight;
        if (y > area.height()) {
            pdf.writer.newPage();
            y = metrics.ascent();
        }
    };
    for (const QString &paragraph : paragraphs) {
        QString line;
        const auto fits = [&](const QString &more) {
            return metrics.horizontalAdvance(line.isEmpty() ? more : line + u' ' + more) <= area.width();
        };
        const auto flush = [&] {
            painter.drawText(0, y, line);
            line.clear();
            newLine();
        };
        for (QString word : paragraph.split(u' ', Qt::SkipEmptyParts)) {
            while (!fits(word)) {
                // The word's own hyphen, else a break point; the whole word to the next line otherwise.
                QString head;
                QString tail;
                const qsizetype own = word.lastIndexOf(u'-', word.size() - 2);
                if (own > 1 && fits(word.left(own + 1))) {
                    head = word.left(own + 1);
                    tail = word.mid(own + 1);
                } else {
                    const QString letters = word.endsWith(u',') || word.endsWith(u'.') ? word.chopped(1) : word;
                    if (isRussianWord(letters)) {
                        for (const qsizetype at : breakPoints(letters)) {
                            if (fits(word.left(at) + u'-')) {
                                head = word.left(at) + u'-';
                                tail = word.mid(at);
                                broken.append(letters);
                                break;
                            }
                        }
                    }
                }
                if (head.isEmpty()) {
                    if (line.isEmpty())
                        break; // longer than a line: drawn as it is
                    flush();
                    continue;
                }
                line = line.isEmpty() ? head : line + u' ' + head;
                flush();
                word = tail;
            }
            line = line.isEmpty() ? word : line + u' ' + word;
        }
        if (!line.isEmpty())
            flush();
    }
    painter.end();
}

int evalPdfs(const QString &catalogueFile, const QString &folder, const QString &texts)
{
    CatalogueConnection catalogue;
    catalogue.setDatabaseFile(catalogueFile);
    catalogue.open();
    const QStringList files = QDir(texts).entryList({QStringLiteral("doc-*.txt")}, QDir::Files, QDir::Name);
    QList<FullTextSource> chosen;
    QSet<QString> paths;
    for (const FullTextSource &source : FullTextSources::read(catalogue, folder)) {
        if (chosen.size() == files.size())
            break;
        if (!paths.contains(source.path)) {
            paths.insert(source.path);
            chosen.append(source);
        }
    }
    std::vector<QStringList> broken(chosen.size());
    std::atomic<int> next{0};
    std::vector<std::thread> threads;
    for (unsigned t = 0; t < std::max(1u, std::thread::hardware_concurrency()); ++t) {
        threads.emplace_back([&] {
            for (int i = next++; i < chosen.size(); i = next++) {
                QFile file(QDir(texts).filePath(files.at(i)));
                if (!file.open(QIODevice::ReadOnly))
                    continue;
                QDir().mkpath(QFileInfo(chosen.at(i).path).absolutePath());
                writeLaidOut(chosen.at(i).path, QString::fromUtf8(file.readAll()).split(u'\n', Qt::SkipEmptyParts), broken[i]);
            }
        });
    }
    for (std::thread &thread : threads)
        thread.join();
    QFile list(QDir(texts).filePath(QStringLiteral("broken.tsv")));
    if (!list.open(QIODevice::WriteOnly))
        return 2;
    for (qsizetype i = 0; i < chosen.size(); ++i) {
        std::printf("%s\t%s\n", chosen.at(i).regNo.simplified().toUtf8().constData(), files.at(i).toUtf8().constData());
        for (const QString &word : broken[i])
            list.write((files.at(i) + u'\t' + word + u'\n').toUtf8());
    }
    return 0;
}

int queries(const QString &indexFile)
{
    FullTextIndex index;
    index.open(indexFile, FullTextIndex::Access::ReadOnly);
    const QStringList texts = {
        QStringLiteral("лечение"),                  // on nearly every page
        QStringLiteral("гепатит"),                  // a common word
        QStringLiteral("ёмкость"),                  // ё folded
        QStringLiteral("\"острого пиелонефрита\""), // a phrase
        QStringLiteral("антибиот*"),                // a prefix
        QStringLiteral("бронхит ИЛИ анемия"),
        QStringLiteral("лечение И детей НЕ гепатит"),
        QStringLiteral("лечение -зебра"), // a word without another that no page holds
        QStringLiteral("Страница"),
        QStringLiteral("зебра"), // nothing
    };
    // Milliseconds, the median of a few runs.
    const auto median = [](const std::function<void()> &work) {
        constexpr int runs = 15;
        std::vector<double> times;
        for (int run = 0; run < runs; ++run) {
            QElapsedTimer timer;
            timer.start();
            work();
            times.push_back(timer.nsecsElapsed() / 1e6);
        }
        std::sort(times.begin(), times.end());
        return times.at(runs / 2);
    };
    std::printf("%-28s %6s %12s %16s %16s %16s %16s %6s\n", "query", "found", "ranked (ms)", "+50 snippets", "+all snippets", "first 50 (ms)",
                "opened for it", "same");
    for (const QString &text : texts) {
        const FullTextQuery query = FullTextQuery::parse(text);
        qsizetype found = 0;
        const double ranked = median([&] { found = index.search(query).size(); });
        const double screen = median([&] {
            QList<FullTextHit> hits = index.search(query);
            index.addSnippets(query, hits, 0, 50);
        });
        const double all = median([&] {
            QList<FullTextHit> hits = index.search(query);
            index.addSnippets(query, hits);
        });
        // What the list shows first: the best 50, with their snippets.
        const double first = median([&] {
            QList<FullTextHit> hits = index.search(query, 50);
            index.addSnippets(query, hits);
        });
        // The same on a connection of its own, opened for it: what a
        // connection has kept of earlier queries (a prefix's terms) is not there.
        const double fresh = median([&] {
            FullTextIndex own;
            own.open(indexFile, FullTextIndex::Access::ReadOnly);
            QList<FullTextHit> hits = own.search(query, 50);
            own.addSnippets(query, hits);
        });
        // Whether the first 50 are those of the whole ranking, in its order.
        const QList<FullTextHit> alone = index.search(query, 50);
        const QList<FullTextHit> whole = index.search(query).mid(0, 50);
        const bool same = std::equal(alone.cbegin(), alone.cend(), whole.cbegin(), whole.cend(), [](const FullTextHit &a, const FullTextHit &b) {
            return a.documentId == b.documentId && a.page == b.page;
        });
        // Padded by characters, not bytes.
        std::printf("%s %6lld %12.1f %16.1f %16.1f %16.1f %16.1f %6s\n", text.leftJustified(28).toUtf8().constData(),
                    static_cast<long long>(found), ranked, screen, all, first, fresh, same ? "yes" : "NO");
    }
    return 0;
}

int agree(const QString &helper, const QString &folder)
{
    QStringList files;
    for (QDirIterator it(folder, {QStringLiteral("*.pdf")}, QDir::Files, QDirIterator::Subdirectories); it.hasNext();)
        files.append(it.next());
    std::atomic<int> next{0};
    std::mutex lock;
    QStringList differences;
    std::vector<std::thread> threads;
    for (unsigned t = 0; t < std::max(1u, std::thread::hardware_concurrency()); ++t) {
        threads.emplace_back([&] {
            for (int i = next++; i < files.size(); i = next++) {
                const QString difference = PageTermsOfEngines::termsTheViewerLacks(helper, files.at(i));
                const std::lock_guard guard(lock);
                if (!difference.isEmpty())
                    differences.append(difference);
            }
        });
    }
    for (std::thread &thread : threads)
        thread.join();
    for (const QString &difference : differences)
        std::printf("%s\n", difference.toUtf8().constData());
    std::printf("page terms: in %lld of %lld files the viewer reads every term of the index on its page\n",
                static_cast<long long>(files.size() - differences.size()), static_cast<long long>(files.size()));
    return differences.isEmpty() ? 0 : 1;
}

} // namespace

int main(int argc, char **argv)
{
    QGuiApplication app(argc, argv);
    QCoreApplication::setOrganizationName(QStringLiteral("Vantor"));
    QCoreApplication::setApplicationName(QStringLiteral("Folio"));
    const QStringList arguments = QCoreApplication::arguments().mid(1);
    try {
        if (arguments.size() == 4 && arguments.at(0) == u"pdfs")
            return pdfs(arguments.at(1), arguments.at(2), arguments.at(3).toInt());
        if (arguments.size() == 4 && arguments.at(0) == u"eval-pdfs")
            return evalPdfs(arguments.at(1), arguments.at(2), arguments.at(3));
        if (arguments.size() == 2 && arguments.at(0) == u"queries")
            return queries(arguments.at(1));
        if (arguments.size() == 3 && arguments.at(0) == u"agree")
            return agree(arguments.at(1), arguments.at(2));
    } catch (const CatalogueError &error) {
        std::fprintf(stderr, "fulltext-bench: %s\n", error.message().toUtf8().constData());
        return 2;
    }
    std::fputs("usage: fulltext-bench pdfs BOOKS.mdb FOLDER COUNT | eval-pdfs BOOKS.mdb FOLDER TEXTS | queries INDEX | agree HELPER FOLDER\n", stderr);
    return 2;
}
