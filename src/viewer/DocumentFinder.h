#pragma once

#include <QElapsedTimer>
#include <QHash>
#include <QList>
#include <QObject>
#include <QPolygonF>
#include <QPointer>
#include <QRectF>
#include <QString>
#include <QTimer>

class QPdfDocument;

// One place where the sought text stands: its page (from 0) and where in
// the page's text.
struct TextHit
{
    int page = 0;
    int start = 0;
    int length = 0;
};

// Finds a text in every page of a document, page after page from the event
// loop in slices of a few milliseconds, so that the window keeps answering
// while a long document is searched. Letter case does not count, Cyrillic
// included, and ё is found by е (and е by ё).
class DocumentFinder : public QObject
{
    Q_OBJECT

public:
    explicit DocumentFinder(QObject *parent = nullptr);

    void setDocument(QPdfDocument *document);

    // Starts a new search (an empty text clears the hits).
    void find(const QString &text);
    void clear();

    QString text() const { return m_text; }
    bool isSearching() const { return m_timer.isActive(); }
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

signals:
    // New hits were added (or all were cleared).
    void hitsChanged();
    // The whole document has been searched.
    void finished();

private:
    void searchSlice();
    void searchPage(int page);

    QPointer<QPdfDocument> m_document;
    QString m_text;
    QString m_foldedText;
    QList<TextHit> m_hits;
    QHash<qsizetype, QList<QRectF>> m_bounds;
    int m_nextPage = 0;
    QTimer m_timer;
};
