// Mutated catalogues through the real main window (not a test): damaged
// copies of the test catalogues, each opened as the program opens the
// catalogue named in its settings, then the whole catalogue as one book list
// and the five list panels. Counted: the copies opened, those refused with a
// message, the refusals in words that are not the program's own (an
// English engine message), and damaged text shown as data (U+0000, control
// characters, U+FFFD, unpaired surrogates, raw page bytes of the file's
// system pages) in the imported tables, the book list or a panel.
// A mutant that holds the window for more than two minutes ends the run
// (exit code 3) naming it; a crash or a sanitizer report ends it by itself.
// One line a mutant goes to stderr, the summary to stdout.
//
//   QT_QPA_PLATFORM=offscreen build/bin/catalogue_sweep FIXTURE-FOLDER COUNT KEEP-FOLDER [FIRST]
//
// The mutants are written into KEEP-FOLDER (mutant-NNN.mdb) and kept; FIRST
// starts the run at that mutant, each mutant being the same from any start.

#include "BenchResult.h"

#include "app/BookListController.h"
#include "app/MainWindow.h"
#include "base/PathSettings.h"
#include "catalogue/BookQuery.h"
#include "catalogue/CatalogueError.h"
#include "search/ListPanel.h"
#include "search/ListPanelView.h"
#include "sqlite/CatalogueTables.h"

#include <QAbstractButton>
#include <QApplication>
#include <QComboBox>
#include <QDir>
#include <QDirIterator>
#include <QElapsedTimer>
#include <QFile>
#include <QMessageBox>
#include <QRandomGenerator>
#include <QRegularExpression>
#include <QSettings>
#include <QStandardPaths>
#include <QTemporaryDir>
#include <QTimer>

#include <atomic>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <functional>
#include <thread>

namespace {

constexpr qsizetype pageSize = 4096;
const char *const fixtures[] = {"books-edge.mdb", "books-case.mdb", "books-empty.mdb"};

// The damaged copy number `index` of `original`: the same for the same index.
QByteArray mutant(const QByteArray &original, int index, QString *kind)
{
    QRandomGenerator random(quint32(7001 + index));
    QByteArray bytes = original;
    const qsizetype pages = bytes.size() / pageSize;
    const auto below = [&random](qsizetype n) { return qsizetype(random.bounded(quint64(qMax<qsizetype>(n, 1)))); };
    switch (index % 6) {
    case 0: {
        *kind = QStringLiteral("bits flipped");
        for (int flip = 0; flip < 1 + index % 40; ++flip) {
            const qsizetype at = below(bytes.size());
            bytes[at] = char(bytes.at(at) ^ (1 << below(8)));
        }
        break;
    }
    case 1: {
        *kind = QStringLiteral("bytes of a data page");
        // Past the header and the table list, where rows and long values lie.
        const qsizetype page = 3 + below(pages - 3);
        for (int change = 0; change < 1 + index % 16; ++change)
            bytes[page * pageSize + below(pageSize)] = char(random.bounded(256));
        break;
    }
    case 2: {
        *kind = QStringLiteral("a run zeroed");
        const qsizetype from = below(bytes.size());
        std::fill(bytes.begin() + from, bytes.begin() + qMin(bytes.size(), from + 1 + below(600)), '\0');
        break;
    }
    case 3: {
        *kind = QStringLiteral("a page copied over another");
        const qsizetype from = below(pages);
        const qsizetype to = below(pages);
        bytes.replace(to * pageSize, pageSize, original.mid(from * pageSize, pageSize));
        break;
    }
    case 4:
        *kind = QStringLiteral("cut short");
        bytes.truncate(index % 12 == 4 ? below(pages) * pageSize : below(bytes.size()));
        break;
    default: {
        *kind = QStringLiteral("a 16-bit field changed");
        const qsizetype at = below(bytes.size() - 2) & ~qsizetype(1);
        bytes[at] = char(random.bounded(256));
        bytes[at + 1] = char(random.bounded(4));
        break;
    }
    }
    return bytes;
}

// Why a text shown as data is damage, or an empty string when it looks sound.
QString damageIn(const QString &text)
{
    for (qsizetype i = 0; i < text.size(); ++i) {
        const char16_t c = text.at(i).unicode();
        if (c == 0)
            return QStringLiteral("U+0000");
        if (c < 0x20 && c != '\t' && c != '\n' && c != '\r')
            return QStringLiteral("control character U+%1").arg(int(c), 4, 16, QLatin1Char('0'));
        if (c == 0xfffd)
            return QStringLiteral("U+FFFD");
        if (QChar::isHighSurrogate(c) && (i + 1 == text.size() || !text.at(i + 1).isLowSurrogate()))
            return QStringLiteral("unpaired surrogate");
        if (QChar::isLowSurrogate(c) && (i == 0 || !text.at(i - 1).isHighSurrogate()))
            return QStringLiteral("unpaired surrogate");
    }
    for (const char *systemWord : {"AccessVersion", "MSysObjects", "MSysACEs", "Standard Jet DB"})
        if (text.contains(QLatin1String(systemWord)))
            return QStringLiteral("system page bytes «%1»").arg(QLatin1String(systemWord));
    return {};
}

// True when a message to the user is not in the program's words.
bool isInternalMessage(const QString &text)
{
    static const QRegularExpression cyrillic(QStringLiteral("[А-Яа-яЁё]"));
    for (const char *engineWord : {"syntax error", "malformed", "no such", "unable to open", "SQLITE", "sqlite3"})
        if (text.contains(QLatin1String(engineWord), Qt::CaseInsensitive))
            return true;
    return !text.contains(cyrillic);
}

// Answers every message box with No (do not choose another catalogue) or OK, and keeps its text.
class BoxAnswerer
{
public:
    BoxAnswerer()
    {
        m_timer.setInterval(20);
        QObject::connect(&m_timer, &QTimer::timeout, [this] {
            auto *box = qobject_cast<QMessageBox *>(QApplication::activeModalWidget());
            if (!box || !box->isVisible())
                return;
            texts.append(box->text());
            QAbstractButton *button = box->button(QMessageBox::No);
            (button ? button : box->button(QMessageBox::Ok))->click();
        });
        m_timer.start();
    }
    QStringList texts;

private:
    QTimer m_timer;
};

bool waitUntil(const std::function<bool()> &done, int milliseconds)
{
    QElapsedTimer timer;
    timer.start();
    while (!done()) {
        if (timer.elapsed() > milliseconds)
            return false;
        QCoreApplication::processEvents(QEventLoop::AllEvents, 20);
    }
    return true;
}

// The first damaged text among the display texts of a model.
QString damageInModel(const QAbstractItemModel &model)
{
    for (int row = 0; row < model.rowCount(); ++row)
        for (int column = 0; column < model.columnCount(); ++column) {
            const QString text = model.index(row, column).data(Qt::DisplayRole).toString();
            if (const QString why = damageIn(text); !why.isEmpty())
                return QStringLiteral("row %1, column %2: %3").arg(row).arg(column).arg(why);
        }
    return {};
}

// The first damaged text in the imported tables.
QString damageInTables(CatalogueConnection &catalogue)
{
    for (const char *table : catalogueTables) {
        const CatalogueResult result = catalogue.query(QStringLiteral("SELECT * FROM %1").arg(QLatin1String(table)));
        for (qsizetype row = 0; row < result.rows.size(); ++row)
            for (const QVariant &value : result.rows.at(row))
                if (const QString why = damageIn(value.toString()); !why.isEmpty())
                    return QStringLiteral("table %1, row %2: %3").arg(QLatin1String(table)).arg(row + 1).arg(why);
    }
    return {};
}

// Qt's own messages on lines of their own, without the offscreen platform's note on every window.
void printMessage(QtMsgType, const QMessageLogContext &, const QString &message)
{
    if (!message.contains(QLatin1String("propagateSizeHints")))
        std::fprintf(stderr, "\n     Qt: %s\n", qPrintable(message));
}

} // namespace

int main(int argc, char **argv)
{
    if (argc < 4) {
        std::fprintf(stderr, "usage: catalogue_sweep FIXTURE-FOLDER COUNT KEEP-FOLDER [FIRST]\n");
        return 64;
    }
    QTemporaryDir home;
    // The run's settings and caches stay in a folder of its own.
    qputenv("XDG_CACHE_HOME", home.filePath(QStringLiteral("cache")).toLocal8Bit());
    qputenv("XDG_CONFIG_HOME", home.filePath(QStringLiteral("config")).toLocal8Bit());
    qputenv("XDG_DATA_HOME", home.filePath(QStringLiteral("data")).toLocal8Bit());
    qInstallMessageHandler(printMessage);
    QApplication app(argc, argv);
    QSettings::setPath(QSettings::NativeFormat, QSettings::UserScope, home.filePath(QStringLiteral("settings")));
    QSettings::setPath(QSettings::NativeFormat, QSettings::SystemScope, home.filePath(QStringLiteral("settings")));
    const QDir fixtureFolder(QString::fromLocal8Bit(argv[1]));
    const int count = QByteArray(argv[2]).toInt();
    const QDir keep(QString::fromLocal8Bit(argv[3]));
    const int first = argc > 4 ? QByteArray(argv[4]).toInt() : 0;
    QList<QByteArray> originals;
    for (const char *name : fixtures) {
        QFile file(fixtureFolder.filePath(QLatin1String(name)));
        if (!file.open(QIODevice::ReadOnly))
            return 1;
        originals.append(file.readAll());
    }

    // The event loop is served inside the window's open; a mutant that holds it for good ends the run.
    std::atomic<qint64> startedAt{0};
    std::atomic<int> current{-1};
    std::atomic<bool> finished{false};
    std::thread watchdog([&] {
        using namespace std::chrono;
        while (!finished) {
            std::this_thread::sleep_for(500ms);
            const qint64 now = duration_cast<milliseconds>(steady_clock::now().time_since_epoch()).count();
            if (current >= 0 && now - startedAt > 120000) {
                std::fprintf(stderr, "HANG: mutant %d held the window for two minutes\n", current.load());
                std::_Exit(3);
            }
        }
    });

    int opened = 0;
    int refused = 0;
    int internal = 0;
    int damaged = 0;
    qint64 longest = 0;
    for (int i = first; i < count; ++i) {
        QString kind;
        const QString name = QStringLiteral("mutant-%1.mdb").arg(i, 3, 10, QLatin1Char('0'));
        const QString path = keep.filePath(name);
        {
            QFile file(path);
            if (!file.open(QIODevice::WriteOnly) || file.write(mutant(originals.at(i % originals.size()), i, &kind)) < 0)
                return 1;
        }
        std::fprintf(stderr, "%3d  %-14s %-26s ", i, fixtures[i % originals.size()], qPrintable(kind));
        std::fflush(stderr);
        startedAt = std::chrono::duration_cast<std::chrono::milliseconds>(std::chrono::steady_clock::now().time_since_epoch()).count();
        current = i;
        QElapsedTimer timer;
        timer.start();

        PathSettings::current().setDefaults();
        PathSettings::current().databaseFile = path;
        PathSettings::current().pdfFolder = keep.path() + QStringLiteral("/PDF/");
        BoxAnswerer answers;
        QStringList problems;
        QString outcome;
        {
            MainWindow window;
            if (window.initialize()) {
                ++opened;
                window.show();
                outcome = QStringLiteral("opened");
                const qsizetype refusedAtOpen = answers.texts.size();
                try {
                    if (const QString why = damageInTables(window.catalogue()); !why.isEmpty())
                        problems.append(QStringLiteral("imported damage, ") + why);
                } catch (const CatalogueError &error) {
                    problems.append(QStringLiteral("imported copy unreadable: ") + error.message());
                }
                window.runBookQuery(BookQuery::text(QStringLiteral("%"), BookQuery::Title | BookQuery::Annotation));
                if (!waitUntil([&] { return !window.bookListController().isLoading(); }, 30000))
                    problems.append(QStringLiteral("book list still loading after 30 s"));
                else if (const QString why = damageInModel(window.bookList()); !why.isEmpty())
                    problems.append(QStringLiteral("book list shows damage, ") + why);
                outcome += QStringLiteral(", %1 documents listed").arg(window.bookList().rowCount());
                for (int type = 0; type < 5; ++type) {
                    window.searchTypeSelector()->setCurrentIndex(type);
                    auto *panel = qobject_cast<ListPanel *>(window.searchPanel(type));
                    if (!panel)
                        continue;
                    if (!waitUntil([&] { return !panel->isReading(); }, 30000))
                        problems.append(QStringLiteral("panel %1 still reading after 30 s").arg(type));
                    else if (const QString why = damageInModel(*panel->grid()->model()); !why.isEmpty())
                        problems.append(QStringLiteral("panel %1 shows damage, %2").arg(type).arg(why));
                    // The panel's last row searched: the link tables read.
                    const QAbstractItemModel *rows = panel->grid()->model();
                    if (panel->isListOpen() && rows->rowCount() > 0) {
                        panel->grid()->setCurrentIndex(rows->index(rows->rowCount() - 1, 0));
                        waitUntil([] { return false; }, 300);
                        if (!waitUntil([&] { return !window.bookListController().isLoading(); }, 30000))
                            problems.append(QStringLiteral("panel %1's search still loading after 30 s").arg(type));
                        else if (const QString why = damageInModel(window.bookList()); !why.isEmpty())
                            problems.append(QStringLiteral("panel %1's search shows damage, %2").arg(type).arg(why));
                    }
                }
                for (qsizetype box = refusedAtOpen; box < answers.texts.size(); ++box)
                    outcome += QStringLiteral("; then told: ") + answers.texts.at(box).simplified().left(200);
                const QString copy = window.catalogue().openedFile();
                window.catalogue().close();
                QFile::remove(copy);
            } else {
                ++refused;
                outcome = QStringLiteral("refused: ") + answers.texts.value(0).simplified().left(160);
            }
        }
        for (const QString &text : std::as_const(answers.texts))
            if (isInternalMessage(text))
                problems.append(QStringLiteral("message not in the program's words: ") + text.simplified());
        if (problems.filter(QStringLiteral("message not")).size())
            ++internal;
        if (!problems.filter(QStringLiteral("damage")).isEmpty())
            ++damaged;
        longest = qMax(longest, timer.elapsed());
        current = -1;
        std::fprintf(stderr, "%6lld ms  %s%s\n", qlonglong(timer.elapsed()), qPrintable(outcome),
                     problems.isEmpty() ? "" : qPrintable(QStringLiteral("\n     FAULT: ") + problems.join(QStringLiteral("\n     FAULT: "))));
    }
    finished = true;
    watchdog.join();
    const QDir cache(QStandardPaths::writableLocation(QStandardPaths::CacheLocation));
    int leftBehind = 0;
    QDirIterator files(cache.path(), {QStringLiteral("*.part")}, QDir::Files, QDirIterator::Subdirectories);
    while (files.hasNext()) {
        files.next();
        ++leftBehind;
    }
    std::printf("\ncatalogue_sweep: mutants %d to %d: %d opened, %d refused; %d with damage shown as data, "
                "%d with a message not in the program's words; %d partial copies left; longest %lld ms\n",
                first, count - 1, opened, refused, damaged, internal, leftBehind, qlonglong(longest));
    reportResult("mutated catalogues opened", opened, "files");
    reportResult("mutated catalogues showing damage as data", damaged, "files", "<=", 0);
    reportResult("mutated catalogues refused in other words than the program's", internal, "files", "<=", 0);
    reportResult("partial copies left after the sweep", leftBehind, "files", "<=", 0);
    return damaged + internal + leftBehind == 0 ? 0 : 2;
}
