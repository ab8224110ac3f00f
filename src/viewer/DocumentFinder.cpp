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
    m_bounds.clear();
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

const QList<QRectF> &DocumentFinder::bounds(qsizetype index)
{
    static const QList<QRectF> none;
    if (index < 0 || index >= m_hits.size() || !m_document)
        return none;
    auto found = m_bounds.find(index);
    if (found == m_bounds.end()) {
        const TextHit &hit = m_hits.at(index);
        found = m_bounds.insert(index, lineBoxes(m_document->getSelectionAtIndex(hit.page, hit.start, hit.length).bounds()));
    }
    return *found;
}

QList<QRectF> DocumentFinder::lineBoxes(const QList<QPolygonF> &letters)
{
    QList<QRectF> lines;
    for (const QPolygonF &letter : letters) {
        const QRectF box = letter.boundingRect();
        if (!lines.isEmpty() && sameLine(lines.last(), box))
            lines.last() |= box;
        else
            lines.append(box);
    }
    return lines;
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
         at = pageText.indexOf(m_foldedText, at + m_foldedText.size()))
        m_hits.append(TextHit{page, int(at), int(m_foldedText.size())});
}
