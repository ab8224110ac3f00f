#include "viewer/DocumentFinder.h"

#include "pdfprotocol/LineEndHyphens.h"

#include "viewer/PageSource.h"

#include <QThread>

#include <algorithm>

namespace {

// How long one slice may search in-process before the event loop gets its
// turn again.
constexpr qint64 SliceMs = 8;
// A helper costs a process start and a load of the document: a part of
// fewer pages is not worth one.
constexpr int PagesPerPartAtLeast = 32;
// More helpers than this find little sooner and leave the GUI thread, which
// paints the hits as they come, less of the machine.
constexpr int MostParts = 4;
// For loading the document, then for each page: a helper slower than that
// is stuck, and its pages are read here.
constexpr std::chrono::milliseconds PageTimeLimit{10000};
constexpr qint64 HelperMemoryLimit = 2LL * 1024 * 1024 * 1024;
constexpr int HitsNewsMs = 100;

// Two boxes stand on one line when each holds the other's middle height.
bool sameLine(const QRectF &a, const QRectF &b)
{
    return a.top() <= b.center().y() && b.center().y() <= a.bottom() && b.top() <= a.center().y()
        && a.center().y() <= b.bottom();
}

} // namespace

DocumentFinder::DocumentFinder(QObject *parent)
    : QObject(parent), m_helper(HelperProcess::helperPath(QStringLiteral("folioscope-pdfhelper")))
{
    m_timer.setInterval(0);
    connect(&m_timer, &QTimer::timeout, this, &DocumentFinder::searchSlice);
    m_hitsNews.setSingleShot(true);
    m_hitsNews.setInterval(HitsNewsMs);
    connect(&m_hitsNews, &QTimer::timeout, this, &DocumentFinder::hitsChanged);
}

void DocumentFinder::setSource(PageSource *source, int pageCount)
{
    if (m_source)
        m_source->disconnect(this);
    m_source = source;
    m_pageCount = source ? pageCount : 0;
    // Pages whose texts were still to come are searched as they come.
    if (source)
        connect(source, &PageSource::textsArrived, this, [this] {
            if (!m_inProcess.isEmpty())
                m_timer.start();
        });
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
    m_hitsNews.stop();
    ++m_search;
    // Deleted later: this may run inside one of their signals.
    for (const Part &part : m_parts) {
        part.process->cancel();
        part.process->deleteLater();
    }
    m_parts.clear();
    m_inProcess.clear();
    m_pageHits.clear();
    m_flushed = 0;
    m_foldedTexts.clear();
    m_hits.clear();
    m_bounds.clear();
    emit hitsChanged();
}

void DocumentFinder::find(const QStringList &texts)
{
    clear();
    for (const QString &text : texts) {
        const QString sought = folded(text.simplified());
        if (!sought.isEmpty() && !m_foldedTexts.contains(sought))
            m_foldedTexts.append(sought);
    }
    if (m_foldedTexts.isEmpty() || !m_source || m_pageCount < 1) {
        emit finished();
        return;
    }
    const int pages = m_pageCount;
    m_pageHits.resize(pages);
    if (m_file.isEmpty()) {
        for (int page = 0; page < pages; ++page)
            m_inProcess.append(page);
        m_timer.start();
    } else {
        startParts(pages);
    }
}

void DocumentFinder::startParts(int pages)
{
    const int cores = std::clamp(QThread::idealThreadCount(), 1, MostParts);
    const int count = std::clamp(pages / PagesPerPartAtLeast, 1, cores);
    m_parts.resize(count);
    for (int i = 0; i < count; ++i) {
        Part &part = m_parts[i];
        part.next = int(qint64(pages) * i / count);
        part.end = int(qint64(pages) * (i + 1) / count);
        part.process = new HelperProcess(this);
        part.process->setTimeLimit(PageTimeLimit);
        part.process->setMemoryLimit(HelperMemoryLimit);
        part.process->setOutputLimit(0); // read as it comes
        part.process->setOutputListener([this, search = m_search, i](const QByteArray &output) {
            if (search == m_search)
                readPart(i, output);
        });
        connect(part.process, &HelperProcess::finished, this, [this, search = m_search, i] {
            if (search == m_search)
                partFinished(i);
        });
    }
    startPart(0);
}

// A process start takes the GUI thread some milliseconds (the program's
// memory is forked): the helpers are started one an event-loop turn.
void DocumentFinder::startPart(qsizetype index)
{
    const Part &part = m_parts[index];
    part.process->start(m_helper, {QString::fromLatin1(PageTextFrames::command), m_file, QString::number(part.next), QString::number(part.end)});
    if (index + 1 < qsizetype(m_parts.size()))
        QTimer::singleShot(0, this, [this, search = m_search, index] {
            if (search == m_search)
                startPart(index + 1);
        });
}

void DocumentFinder::readPart(qsizetype index, const QByteArray &output)
{
    Part &part = m_parts[index];
    part.frames.append(output);
    for (;;) {
        const PageTextFrames::Reader::Event event = part.frames.next();
        if (event == PageTextFrames::Reader::Event::NeedMore)
            break;
        if (event == PageTextFrames::Reader::Event::Page && part.next < part.end) {
            searchText(part.next++, part.frames.page());
            part.process->restartTimeLimit();
            continue;
        }
        // Anything but all the pages asked for, and nothing after them:
        // the rest is read here once the helper has ended.
        if (event != PageTextFrames::Reader::Event::Document || part.next != part.end)
            part.process->cancel();
        break;
    }
    addSearchedPages();
}

void DocumentFinder::partFinished(qsizetype index)
{
    Part &part = m_parts[index];
    if (part.next == part.end)
        return;
    for (int page = part.next; page < part.end; ++page)
        m_inProcess.append(page);
    part.next = part.end;
    std::sort(m_inProcess.begin(), m_inProcess.end());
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
    if (index < 0 || index >= m_hits.size() || !m_source || !m_source->hasText(m_hits.at(index).page))
        return none;
    auto found = m_bounds.find(index);
    if (found == m_bounds.end()) {
        const TextHit &hit = m_hits.at(index);
        found = m_bounds.insert(index, lineBoxes(m_source->textAt(hit.page, hit.start, hit.length).bounds));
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

QString DocumentFinder::contextOf(const QString &text, int start, int length)
{
    // Enough for a line of a narrow pane; a hit in a long line keeps the
    // words around it.
    constexpr int Before = 40;
    constexpr int After = 60;
    const auto lineBreak = [](QChar c) { return c == QLatin1Char('\n') || c == QLatin1Char('\r'); };
    int from = start;
    while (from > 0 && start - from < Before && !lineBreak(text.at(from - 1)))
        --from;
    const int end = int(qMin<qsizetype>(text.size(), start + length));
    int to = end;
    while (to < text.size() && to - end < After && !lineBreak(text.at(to)))
        ++to;
    QString line = text.mid(from, to - from).simplified();
    if (from > 0 && !lineBreak(text.at(from - 1)))
        line.prepend(QStringLiteral("…"));
    if (to < text.size() && !lineBreak(text.at(to)))
        line.append(QStringLiteral("…"));
    return line;
}

void DocumentFinder::searchSlice()
{
    if (!m_source) {
        clear();
        emit finished();
        return;
    }
    QElapsedTimer slice;
    slice.start();
    while (!m_inProcess.isEmpty() && slice.elapsed() < SliceMs && m_source->hasText(m_inProcess.first())) {
        const int page = m_inProcess.takeFirst();
        searchText(page, m_source->pageText(page));
    }
    // The rest waits for its texts, or there is none.
    if (m_inProcess.isEmpty() || !m_source->hasText(m_inProcess.first()))
        m_timer.stop();
    addSearchedPages();
}

void DocumentFinder::searchText(int page, const QString &text)
{
    if (page < 0 || page >= m_pageHits.size() || m_pageHits.at(page))
        return;
    // A word broken by a hyphen at a line's end is found whole, read both
    // without the hyphen («слежение») and with it (a compound's own,
    // «медико-социальный»). Each run of white space, a line's end among
    // them, is compared as one space (as the texts sought are), so that a
    // phrase is found across the lines it is broken into; `place` keeps
    // where each character stood.
    const QString pageText = folded(text);
    const QList<LineEndHyphens::Break> breaks = LineEndHyphens::find(text);
    QList<LineEndHyphens::Joined> readings{LineEndHyphens::join(pageText, breaks, [](const LineEndHyphens::Break &) { return false; })};
    if (!breaks.isEmpty())
        readings.append(LineEndHyphens::join(pageText, breaks, [](const LineEndHyphens::Break &) { return true; }));
    QList<TextHit> hits;
    for (const LineEndHyphens::Joined &reading : std::as_const(readings)) {
        QString spaced;
        spaced.reserve(reading.text.size());
        QList<int> place;
        place.reserve(reading.text.size());
        for (qsizetype at = 0; at < reading.text.size(); ++at) {
            const bool space = reading.text.at(at).isSpace();
            if (space && spaced.endsWith(QLatin1Char(' ')))
                continue;
            spaced.append(space ? QChar(QLatin1Char(' ')) : reading.text.at(at));
            place.append(int(reading.source.at(at)));
        }
        for (const QString &sought : std::as_const(m_foldedTexts)) {
            for (qsizetype at = spaced.indexOf(sought); at >= 0; at = spaced.indexOf(sought, at + sought.size())) {
                const int start = place.at(at);
                const int length = place.at(at + sought.size() - 1) + 1 - start;
                hits.append(TextHit{page, start, length, contextOf(text, start, length)});
            }
        }
    }
    if (m_foldedTexts.size() > 1 || readings.size() > 1) {
        std::sort(hits.begin(), hits.end(), [](const TextHit &a, const TextHit &b) {
            return a.start != b.start ? a.start < b.start : a.length > b.length;
        });
        QList<TextHit> apart;
        int end = -1;
        for (const TextHit &hit : std::as_const(hits)) {
            if (hit.start >= end) {
                apart.append(hit);
                end = hit.start + hit.length;
            }
        }
        hits = std::move(apart);
    }
    m_pageHits[page] = std::move(hits);
}

void DocumentFinder::addSearchedPages()
{
    if (!isSearching())
        return;
    const qsizetype before = m_hits.size();
    while (m_flushed < m_pageHits.size() && m_pageHits.at(m_flushed)) {
        m_hits += *m_pageHits.at(m_flushed);
        m_pageHits[m_flushed] = QList<TextHit>(); // searched, its hits moved
        ++m_flushed;
    }
    if (!isSearching()) {
        m_timer.stop();
        const bool news = m_hits.size() != before || m_hitsNews.isActive();
        m_hitsNews.stop();
        if (news)
            emit hitsChanged();
        emit finished();
    } else if (m_hits.size() != before) {
        // The first hits at once, to be shown; later ones a few times a
        // second: each repaint of the page asks the engine for boxes.
        if (before == 0) {
            emit hitsChanged();
        } else if (!m_hitsNews.isActive()) {
            m_hitsNews.start();
        }
    }
}
