#include "viewer/DocumentFinder.h"

#include <QPdfDocument>
#include <QPdfSelection>

#include <algorithm>

namespace {

// How long one slice may search before the event loop gets its turn again.
constexpr qint64 SliceMs = 8;

// Two boxes stand on one line when each holds the other's middle height.
bool sameLine(const QRectF &a, const QRectF &b)
{
    return a.top() <= b.center().y() && b.center().y() <= a.bottom() && b.top() <= a.center().y()
           && a.center().y() <= b.bottom();
}

} // namespace

DocumentFinder::DocumentFinder(QObject *parent) : QObject(parent)
{
    m_timer.setInterval(0);
    connect(&m_timer, &QTimer::timeout, this, &DocumentFinder::searchSlice);
}

void DocumentFinder::setDocument(QPdfDocument *document)
{
    m_document = document;
    clear();
}

QString DocumentFinder::folded(const QString &text)
{
    QString result = text;
    for (QChar &letter : result) {
        letter = letter.toLower();
        if (letter == QChar(0x0451)) // ё
            letter = QChar(0x0435);  // е
    }
    return result;
}

void DocumentFinder::clear()
{
    m_timer.stop();
    m_text.clear();
    m_foldedText.clear();
    m_hits.clear();
    m_nextPage = 0;
    emit hitsChanged();
}

void DocumentFinder::find(const QString &text)
{
    clear();
    m_text = text;
    m_foldedText = folded(text.simplified());
    if (m_foldedText.isEmpty() || !m_document || m_document->status() != QPdfDocument::Status::Ready) {
        emit finished();
        return;
    }
    m_timer.start();
}

std::pair<qsizetype, qsizetype> DocumentFinder::hitsOnPage(int page) const
{
    const auto first = std::lower_bound(m_hits.cbegin(), m_hits.cend(), page,
                                        [](const TextHit &hit, int value) { return hit.page < value; });
    const auto last = std::upper_bound(first, m_hits.cend(), page,
                                       [](int value, const TextHit &hit) { return value < hit.page; });
    return {first - m_hits.cbegin(), last - m_hits.cbegin()};
}

void DocumentFinder::searchSlice()
{
    if (!m_document || m_document->status() != QPdfDocument::Status::Ready) {
        m_timer.stop();
        emit finished();
        return;
    }
    const qsizetype before = m_hits.size();
    QElapsedTimer slice;
    slice.start();
    const int pages = m_document->pageCount();
    while (m_nextPage < pages && slice.elapsed() < SliceMs)
        searchPage(m_nextPage++);
    if (m_hits.size() != before)
        emit hitsChanged();
    if (m_nextPage >= pages) {
        m_timer.stop();
        emit finished();
    }
}

void DocumentFinder::searchPage(int page)
{
    const QString pageText = folded(m_document->getAllText(page).text());
    for (qsizetype at = pageText.indexOf(m_foldedText); at >= 0;
         at = pageText.indexOf(m_foldedText, at + m_foldedText.size())) {
        const QPdfSelection selection = m_document->getSelectionAtIndex(page, int(at), int(m_foldedText.size()));
        TextHit hit;
        hit.page = page;
        // The engine gives a box a letter: one box a line is marked.
        for (const QPolygonF &polygon : selection.bounds()) {
            const QRectF box = polygon.boundingRect();
            if (!hit.bounds.isEmpty() && sameLine(hit.bounds.last(), box))
                hit.bounds.last() |= box;
            else
                hit.bounds.append(box);
        }
        if (!hit.bounds.isEmpty())
            m_hits.append(hit);
    }
}
