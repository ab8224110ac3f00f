#pragma once

#include "base/HelperProcess.h"
#include "pdfprotocol/PageTextFrames.h"

#include <QElapsedTimer>
#include <QHash>
#include <QList>
#include <QObject>
#include <QPolygonF>
#include <QPointer>
#include <QRectF>
#include <QString>
#include <QStringList>
#include <QTimer>

#include <optional>
#include <vector>

class PageSource;

// One place where the sought text stands: its page (from 0) and where in
// the page's text.
struct TextHit
{
    int page = 0;
    int start = 0;
    int length = 0;
    // The hit's line as the page's text has it, for a list of the hits.
    QString context;
};

// Finds a text in every page of a document while the window keeps
// answering. For a document Qt PDF shows, the pages' texts are read by
// helper processes, a part of the page range each, in parallel
// (folioscope-pdfhelper text FILE FROM TO, the same Qt PDF, so places in a
// page's text are the engine's own), and matched here as they arrive; pages
// that no helper gave (none could be started, one failed) are read from the
// page source in slices of a few milliseconds. Without a file (a source
// that reads its texts in the background) every page is read from the
// source, each once it has come. Hits are added in page order. Letter case does not count,
// Cyrillic included, and ё is found by е (and е by ё). Several texts can be
// sought at once (the words a full-text search found on a page): a hit is
// any of them.
class DocumentFinder : public QObject
{
    Q_OBJECT

public:
    explicit DocumentFinder(QObject *parent = nullptr);

    // The pages to search, with their page count; none searches nothing.
    void setSource(PageSource *source, int pageCount);
    // The file the document was loaded from, for the helpers; without one
    // every page is read from the source.
    void setFile(const QString &path) { m_file = path; }
    const QString &file() const { return m_file; }
    // The helper program; by default the one beside the running program.
    void setHelper(const QString &path) { m_helper = path; }

    // Starts a new search for any of the texts (none but empty ones clears
    // the hits). Of two hits that overlap the one that starts first is
    // kept, of two that start together the longer.
    void find(const QStringList &texts);
    void clear();

    bool isSearching() const { return m_flushed < m_pageHits.size(); }
    // In page order, as found so far.
    const QList<TextHit> &hits() const { return m_hits; }
    // Where a hit stands on its page, a box a line, in page points. Asked
    // of the engine only for the hits that are shown: it is far slower
    // than finding them.
    const QList<QRectF> &bounds(qsizetype index);
    bool knowsBounds(qsizetype index) const { return m_bounds.contains(index); }
    // The hits on a page: [first, last) indices into hits().
    std::pair<qsizetype, qsizetype> hitsOnPage(int page) const;

    // The form in which texts are compared: one code unit for one, so that
    // places in the folded text are places in the page's text.
    static QString folded(const QString &text);
    // The engine gives a box a letter: this joins the boxes of each line
    // into one, for marking.
    static QList<QRectF> lineBoxes(const QList<QPolygonF> &letters);
    // The line of `text` around [start, start + length), its white space
    // simplified, cut with «…» where it runs long.
    static QString contextOf(const QString &text, int start, int length);

signals:
    // New hits were added (or all were cleared): the first at once, more
    // at most a few times a second, the last with `finished`.
    void hitsChanged();
    // The whole document has been searched.
    void finished();

private:
    // A helper reading the pages [next, end).
    struct Part
    {
        HelperProcess *process = nullptr;
        PageTextFrames::Reader frames;
        int next = 0;
        int end = 0;
    };

    void startParts(int pages);
    void startPart(qsizetype index);
    void readPart(qsizetype index, const QByteArray &output);
    void partFinished(qsizetype index);
    void searchSlice();
    void searchText(int page, const QString &pageText);
    // Moves the hits of the pages searched, in page order, into hits().
    void addSearchedPages();

    QPointer<PageSource> m_source;
    int m_pageCount = 0;
    QString m_file;
    QString m_helper;
    QStringList m_foldedTexts;
    QList<TextHit> m_hits;
    QHash<qsizetype, QList<QRectF>> m_bounds;
    // Each page's hits once it has been searched; m_flushed pages of them
    // are in m_hits.
    QList<std::optional<QList<TextHit>>> m_pageHits;
    qsizetype m_flushed = 0;
    std::vector<Part> m_parts;
    // Which search the helpers' signals belong to: those of an earlier
    // one are dropped.
    quint64 m_search = 0;
    QList<int> m_inProcess; // pages left to read here
    QTimer m_timer;
    QTimer m_hitsNews; // hitsChanged for the hits added meanwhile
};
