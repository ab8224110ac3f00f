/*
 * Two helper processes serve one document: the painter draws one requested page at a time, and the
 * reader goes through the outline and then the texts. open() starts the painter; its "document"
 * frame fills the page sizes, starts the reader and emits opened(). A renderer's request joins
 * m_waiting, sendNext() moves it to m_drawing and writes it to the painter, and the "picture"
 * frame answers it and sends the next. When a helper ends early, the page it was on is answered
 * empty and another helper goes on, within the m_restarts budget that painter and reader share.
 */
#include "viewer/PopplerPageSource.h"

#include "viewer/DocumentProbe.h"
#include "pdfprotocol/ProbeAnswer.h"

#include <algorithm>
#include <chrono>
#include <cmath>
#include <cstring>

namespace {

// The helper ends a step that takes longer than its own limit; this only
// stops a helper that no longer answers at all.
constexpr std::chrono::milliseconds HelperTimeLimit{std::chrono::hours(12)};
// The LL suffix makes the product 64 bits wide: 2^31 bytes would overflow an int.
constexpr qint64 HelperMemoryLimit = 2LL * 1024 * 1024 * 1024;
constexpr int MostRestarts = 4;
// How far from a character a point may be and still be on it, in points.
constexpr qreal HitTolerance = 16;

// Zero inside the box, otherwise the straight distance to its nearest edge or corner. For a box
// from (10, 30) to (20, 40) and the point (23, 44), dx is 3, dy is 4 and the result 5.
qreal distance(const QRectF &box, QPointF point)
{
    const qreal dx = std::max({box.left() - point.x(), 0.0, point.x() - box.right()});
    const qreal dy = std::max({box.top() - point.y(), 0.0, point.y() - box.bottom()});
    return std::hypot(dx, dy);
}

} // namespace

// A renderer of the source: its requests go to the source's one helper.
class PopplerRenderer : public PageRenderer
{
public:
    PopplerRenderer(PopplerPageSource *source, bool first)
        : m_source(source), m_first(first) {}
    // The source keeps plain pointers to its renderers, so one that goes must take itself out of
    // the list and the queue.
    ~PopplerRenderer() override
    {
        if (m_source)
            m_source->forget(this);
    }

    // After detach() a request is dropped without any pageRendered.
    void requestPage(int page, QSize size, int quarterTurns) override
    {
        if (m_source)
            m_source->request({this, page, size, quarterTurns});
    }
    void answer(int page, QSize size, const QImage &image, int turns) { emit pageRendered(page, size, image, turns); }
    // The view's renderer, made first, is served before the others.
    bool isFirst() const { return m_first; }
    void detach() { m_source = nullptr; }

private:
    PopplerPageSource *m_source;
    bool m_first;
};

PopplerPageSource::PopplerPageSource(const QString &path, QObject *parent)
    : PageSource(parent), m_path(path), m_helper(HelperProcess::helperPath(DocumentProbe::HelperName)) {}

PopplerPageSource::~PopplerPageSource()
{
    // Renderers belong to whoever asked for them and may outlive the source; detached, they no
    // longer call into it.
    for (PopplerRenderer *renderer : std::as_const(m_renderers))
        renderer->detach();
}

// Leaves the pointer null, which is how request() and sendNext() know that no painter runs.
void PopplerPageSource::retire(std::unique_ptr<HelperProcess> &helper)
{
    // Deleted later: this may run inside one of its signals.
    helper->setOutputListener({});
    helper->disconnect(this);
    helper.release()->deleteLater();
}

std::unique_ptr<HelperProcess> PopplerPageSource::newHelper()
{
    auto helper = std::make_unique<HelperProcess>();
    helper->setTimeLimit(HelperTimeLimit);
    helper->setMemoryLimit(HelperMemoryLimit);
    helper->setOutputLimit(0); // read as it comes
    return helper;
}

void PopplerPageSource::setHelper(const QString &program, const QStringList &argumentsBefore)
{
    m_helper = program;
    m_helperArguments = argumentsBefore;
}

void PopplerPageSource::open()
{
    startPainter();
}

// Used for the first opening and for each restart. The frame reader is replaced so that half a
// frame left by the previous helper is not joined to the new one's output, and m_painterReady
// holds requests back until the new helper has opened the file.
void PopplerPageSource::startPainter()
{
    m_painter = newHelper();
    m_painterFrames = PageFrames::Reader();
    m_painterReady = false;
    HelperProcess *painter = m_painter.get();
    // The comparison drops output of a helper that is no longer the current one.
    painter->setOutputListener([this, painter](const QByteArray &output) {
        if (painter == m_painter.get())
            painterOutput(output);
    });
    connect(painter, &HelperProcess::finished, this, [this, painter](const HelperProcess::Result &result) {
        if (painter == m_painter.get())
            painterFinished(result);
    });
    painter->start(m_helper, m_helperArguments + QStringList{QString::fromLatin1(PageFrames::command), m_path});
}

// Output comes in pieces of any length, so it is gathered first and only complete frames are
// handled. A frame that does not fit the present state cancels the helper.
void PopplerPageSource::painterOutput(const QByteArray &output)
{
    m_painterFrames.append(output);
    while (const std::optional<PageFrames::Frame> frame = m_painterFrames.next()) {
        if (frame->kind == "document" && !m_painterReady && frame->numbers.size() == 2) {
            m_painterReady = true;
            // A restarted painter opens the same file again: sizes, texts and opened() are already
            // settled, and only the queue has to move on.
            if (m_open) {
                sendNext();
                continue;
            }
            m_pagePoints = PageFrames::pageSizes(frame->payload);
            m_opensWithOutline = frame->numbers.at(1) == 1;
            // The page count is sent apart from the sizes; if they disagree, or there are no
            // pages, m_open stays false and painterFinished() reports the failure.
            if (m_pagePoints.size() != frame->numbers.at(0) || m_pagePoints.isEmpty()) {
                m_painter->cancel();
                return;
            }
            // The texts get their places before the reader starts, since startReader() asks for
            // pages up to m_texts.size().
            m_open = true;
            m_texts.resize(m_pagePoints.size());
            startReader();
            emit opened(QString());
            sendNext();
        } else if (frame->kind == "refused" && !m_open && frame->numbers.size() == 1) {
            const int reason = frame->numbers.first();
            // The number comes from another process, so it is checked against the range of Reason
            // before the cast; outside it, the reason is Unknown.
            const bool known = reason >= 0 && reason <= int(ProbeAnswer::Reason::Unknown);
            retire(m_painter);
            emit opened(ProbeAnswer::reasonText(known ? ProbeAnswer::Reason(reason) : ProbeAnswer::Reason::Unknown));
            return;
        } else if (frame->kind == "picture" && m_drawing && frame->numbers.size() == 4) {
            // Taken out before answering: a listener may request another page at once, and
            // sendNext() does nothing while m_drawing is set.
            const Request drawn = *m_drawing;
            m_drawing.reset();
            QImage image;
            // Without a proper picture the image stays null, which tells the renderer that the
            // page cannot be drawn.
            if (PageFrames::holdsPicture(*frame)) {
                image = QImage(frame->numbers.at(1), frame->numbers.at(2), QImage::Format_RGB32);
                // Four bytes a pixel in RGB32, rows packed without gaps: at a width of 100, row 2
                // starts at byte 800.
                const qsizetype row = qsizetype(image.width()) * 4;
                for (int y = 0; y < image.height(); ++y)
                    memcpy(image.scanLine(y), frame->payload.constData() + y * row, size_t(row));
            }
            answer(drawn, image);
            sendNext();
        } else {
            // Reached by, for instance, a second "document", a "refused" after opening or a
            // picture that nobody asked for.
            m_painter->cancel();
            return;
        }
    }
    if (m_painterFrames.malformed())
        m_painter->cancel();
}

// Before the document is open, the end of the painter is the answer to open(), and the outcome
// picks the text. Afterwards it costs only the page being drawn.
void PopplerPageSource::painterFinished(const HelperProcess::Result &result)
{
    retire(m_painter);
    if (!m_open) {
        QString reason = DocumentProbe::CrashedText;
        if (result.outcome == HelperProcess::Outcome::NotStarted)
            reason = DocumentProbe::NotStartedText.arg(DocumentProbe::HelperName);
        else if (result.outcome == HelperProcess::Outcome::Cancelled)
            reason = ProbeAnswer::reasonText(ProbeAnswer::Reason::Damaged);
        else if (result.outcome == HelperProcess::Outcome::TimedOut || result.exitCode == 3)
            reason = DocumentProbe::TimedOutText;
        emit opened(reason);
        return;
    }
    // The page being drawn ended the helper: it cannot be drawn.
    if (m_drawing) {
        const Request failed = *m_drawing;
        m_drawing.reset();
        answer(failed, QImage());
    }
    if (!m_waiting.isEmpty()) {
        // Four restarts are allowed in all, as the counter passes 0 to 3; after that the waiting
        // requests get null images.
        if (m_restarts++ < MostRestarts) {
            startPainter();
        } else {
            // The queue is emptied before the answers, so a request made in reply cannot change
            // the list being walked.
            const QList<Request> left = std::exchange(m_waiting, {});
            for (const Request &request : left)
                answer(request, QImage());
        }
    }
}

std::unique_ptr<PageRenderer> PopplerPageSource::createRenderer()
{
    // A renderer counts as first when no other exists at that moment, so the view's has to be made
    // before the thumbnails'.
    auto renderer = std::make_unique<PopplerRenderer>(this, m_renderers.isEmpty());
    m_renderers.append(renderer.get());
    return renderer;
}

void PopplerPageSource::request(const Request &request)
{
    // Before opening, m_pagePoints is empty, so any request is answered here at once with a null
    // image.
    if (request.page < 0 || request.page >= m_pagePoints.size() || request.size.isEmpty()) {
        answer(request, QImage());
        return;
    }
    // The view's requests go before the others'.
    qsizetype at = m_waiting.size();
    // Walks back over the others' requests but not over the view's own, which keep their order:
    // with view, thumbnail, thumbnail waiting, a new view request goes in at index 1.
    if (request.renderer->isFirst())
        while (at > 0 && !m_waiting.at(at - 1).renderer->isFirst())
            --at;
    m_waiting.insert(at, request);
    // A painter that ended with nothing waiting was not replaced then; the next request starts
    // one, and it counts as a restart.
    if (!m_painter && m_open && m_restarts < MostRestarts) {
        ++m_restarts;
        startPainter();
    }
    sendNext();
}

void PopplerPageSource::forget(PopplerRenderer *renderer)
{
    m_renderers.removeOne(renderer);
    m_waiting.removeIf([renderer](const Request &request) { return request.renderer == renderer; });
    // The helper is already drawing this page and its picture will still come. m_drawing stays set
    // to match that frame, and answer() drops it for want of a renderer.
    if (m_drawing && m_drawing->renderer == renderer)
        m_drawing->renderer = nullptr;
}

void PopplerPageSource::sendNext()
{
    // Safe to call at any time: a request that cannot go yet stays queued until the "document"
    // frame or the next picture calls this again.
    if (!m_painter || !m_painterReady || m_drawing || m_waiting.isEmpty())
        return;
    m_drawing = m_waiting.takeFirst();
    m_painter->write(PageFrames::renderRequest(m_drawing->page, m_drawing->size, m_drawing->turns));
}

void PopplerPageSource::answer(const Request &request, const QImage &image)
{
    if (request.renderer)
        request.renderer->answer(request.page, request.size, image, request.turns);
}

// Asks for everything at once and closes the input, as no further requests follow. A restart goes
// on from m_nextText and skips the outline once that is settled.
void PopplerPageSource::startReader()
{
    m_reader = newHelper();
    m_readerFrames = PageFrames::Reader();
    HelperProcess *reader = m_reader.get();
    reader->setOutputListener([this, reader](const QByteArray &output) {
        if (reader == m_reader.get())
            readerOutput(output);
    });
    connect(reader, &HelperProcess::finished, this, [this, reader] {
        if (reader == m_reader.get())
            readerFinished();
    });
    reader->start(m_helper, m_helperArguments + QStringList{QString::fromLatin1(PageFrames::command), m_path});
    if (!m_outlineRead)
        reader->write(PageFrames::outlineRequest);
    reader->write(PageFrames::textsRequest(m_nextText, int(m_texts.size())));
    reader->closeInput();
}

// Packs the boxes: x and width for each character, and a new band only when top or height changes.
// Tops of 10, 10, 10 and 24 with equal heights give two bands, starting at characters 0 and 3.
PopplerPageSource::KeptText PopplerPageSource::kept(const PageFrames::PageText &text)
{
    KeptText result;
    result.text = text.text;
    result.text.squeeze();
    result.spans.reserve(text.boxes.size());
    for (qsizetype at = 0; at < text.boxes.size(); ++at) {
        const QRectF &box = text.boxes.at(at);
        result.spans.append(KeptText::Span{float(box.x()), float(box.width())});
        const float y = float(box.y());
        const float height = float(box.height());
        if (result.bands.isEmpty() || result.bands.last().y != y || result.bands.last().height != height)
            result.bands.append(KeptText::Band{int(at), y, height});
    }
    result.bands.squeeze();
    return result;
}

QRectF PopplerPageSource::KeptText::box(qsizetype at) const
{
    // Finds the first band that starts after the character; the one before it holds the character.
    // With bands at 0 and 3, character 2 falls in the first and character 3 in the second.
    const auto after = std::upper_bound(bands.cbegin(), bands.cend(), at,
                                        [](qsizetype character, const Band &band) { return character < band.first; });
    if (at < 0 || at >= spans.size() || after == bands.cbegin())
        return QRectF();
    const Band &band = *(after - 1);
    return QRectF(spans.at(at).x, band.y, spans.at(at).width, band.height);
}

// Stores texts as they come and emits textsArrived() once for the whole piece of output, not once
// a page.
void PopplerPageSource::readerOutput(const QByteArray &output)
{
    m_readerFrames.append(output);
    bool arrived = false;
    while (const std::optional<PageFrames::Frame> frame = m_readerFrames.next()) {
        if (frame->kind == "outline" && !m_outlineRead) {
            m_outline = PageFrames::outline(frame->payload).value_or(QList<PageFrames::OutlineEntry>());
            // An entry that points past the last page keeps its place in the outline but leads
            // nowhere.
            for (PageFrames::OutlineEntry &entry : m_outline)
                if (entry.page >= m_texts.size())
                    entry.page = -1;
            m_outlineRead = true;
            emit outlineArrived();
            continue;
        }
        if (frame->kind != "text" || frame->numbers.size() != 1)
            continue;
        const int page = frame->numbers.first();
        // m_nextText is both the page expected and the place where a restarted reader goes on, so
        // the text of another page is not stored.
        if (page != m_nextText)
            break;
        m_texts[page] = kept(PageFrames::pageText(frame->payload).value_or(PageFrames::PageText()));
        ++m_nextText;
        arrived = true;
    }
    if (arrived)
        emit textsArrived();
}

void PopplerPageSource::readerFinished()
{
    retire(m_reader);
    // Reading the outline ended the helper: the document has none here,
    // and a new helper reads the texts.
    if (!m_outlineRead) {
        m_outlineRead = true;
        startReader();
        return;
    }
    // All pages were read, so this was the normal end.
    if (m_nextText >= m_texts.size())
        return;
    // The page being read ended the helper: it has no text.
    m_texts[m_nextText++] = KeptText();
    // If page 7 of 10 ended the helper, it now has an empty text and a new reader starts at 8.
    // With the restarts used up, the remaining pages get empty texts too, so that hasText()
    // becomes true for them and nobody waits on.
    if (m_restarts++ < MostRestarts && m_nextText < m_texts.size()) {
        startReader();
    } else {
        for (; m_nextText < m_texts.size(); ++m_nextText)
            m_texts[m_nextText] = KeptText();
    }
    emit textsArrived();
}

bool PopplerPageSource::hasText(int page) const
{
    return page >= 0 && page < m_texts.size() && m_texts.at(page).has_value();
}

QString PopplerPageSource::pageText(int page)
{
    return hasText(page) ? m_texts.at(page)->text : QString();
}

int PopplerPageSource::characterAt(int page, QPointF point) const
{
    if (!hasText(page))
        return -1;
    const KeptText &text = *m_texts.at(page);
    int nearest = -1;
    qreal nearestDistance = HitTolerance;
    for (qsizetype i = 0; i < text.spans.size(); ++i) {
        // Line breaks are characters of the text but not a place to point at.
        if (text.text.at(i) == QLatin1Char('\n'))
            continue;
        const qreal away = distance(text.box(i), point);
        // The first candidate may lie exactly at the tolerance; later ones must be strictly
        // nearer, so of two equally near the earlier character wins.
        if (away < nearestDistance || (nearest < 0 && away <= HitTolerance)) {
            nearest = int(i);
            nearestDistance = away;
            if (away == 0)
                break;
        }
    }
    return nearest;
}

PageTextRange PopplerPageSource::selection(int page, QPointF from, QPointF to)
{
    const int start = characterAt(page, from);
    const int end = characterAt(page, to);
    // With no character under one end, or the same one under both, the range is empty but still
    // carries a start that is not negative.
    if (start < 0 || end < 0 || start == end)
        return PageTextRange{qMax(start, 0), qMax(start, 0), QString(), {}};
    // Dragging backwards gives the same range. The later character is not included: from 5 to 9
    // selects characters 5 to 8.
    return textAt(page, qMin(start, end), qAbs(end - start));
}

PageTextRange PopplerPageSource::textAt(int page, int start, int length)
{
    if (!hasText(page))
        return PageTextRange();
    const KeptText &text = *m_texts.at(page);
    // Both ends are cut to the text: in a text of 10 characters, start 8 and length 5 give the
    // range 8 to 10.
    start = qBound(0, start, int(text.text.size()));
    const int end = qBound(start, start + qMax(0, length), int(text.text.size()));
    PageTextRange range{start, end, text.text.mid(start, end - start), {}};
    // A box for each run of the range on one line.
    QRectF run;
    for (int i = start; i < end; ++i) {
        const QRectF box = text.box(i);
        if (text.text.at(i) == QLatin1Char('\n') || box.isEmpty())
            continue;
        // A box joins the run when its middle lies within the run's height and it does not start
        // more than a point left of the run, so text further left at the same height opens a new
        // box.
        const bool sameLine = !run.isEmpty() && box.center().y() >= run.top() && box.center().y() <= run.bottom()
            && box.left() >= run.left() - 1;
        if (sameLine) {
            run |= box;
            continue;
        }
        if (!run.isEmpty())
            range.bounds.append(QPolygonF(run));
        run = box;
    }
    if (!run.isEmpty())
        range.bounds.append(QPolygonF(run));
    return range;
}

QList<QPolygonF> PopplerPageSource::textBounds(int page)
{
    // For a page not read yet the text is empty and textAt() returns no bounds.
    return textAt(page, 0, int(pageText(page).size())).bounds;
}
