/*
 * Serves one PDF's pages to another process: requests come as text lines on stdin, answers go out
 * as frames. The document is opened and checked, the sizes of its pages are sent, and then a loop
 * answers drawing, text and outline requests until input ends or a malformed one stops it. Pages
 * owns the poppler document and keeps the page objects it makes, so drawing and text share them.
 * The outline is read separately, by readOutline from the file's path. Answers to requests are
 * written after StepTimeLimit::end, so a slow reader does not use up the step's time.
 */
#include "pdfhelper/PagesCommand.h"

#include "pdfhelper/PageOutline.h"
#include "pdfhelper/PdfHelperCommand.h"
#include "pdfhelper/StepTimeLimit.h"
#include "pdfprotocol/PageFrames.h"
#include "pdfprotocol/ProbeAnswer.h"

#include <QFile>

#include <poppler/cpp/poppler-document.h>
#include <poppler/cpp/poppler-global.h>
#include <poppler/cpp/poppler-image.h>
#include <poppler/cpp/poppler-page-renderer.h>
#include <poppler/cpp/poppler-page.h>

#include <cstring>
#include <memory>
#include <string>
#include <vector>

namespace {

// Flushed each time because the program next waits on stdin, and a frame left in the buffer would
// not reach the reader.
void write(std::FILE *out, const QByteArray &bytes)
{
    std::fwrite(bytes.constData(), 1, static_cast<std::size_t>(bytes.size()), out);
    std::fflush(out);
}

bool turnedSideways(const poppler::page &page)
{
    return page.orientation() == poppler::page::landscape || page.orientation() == poppler::page::seascape;
}

// The page as shown, its own turn (/Rotate) applied, in points.
QSizeF shownSize(const poppler::page &page)
{
    // The box is taken before the page's turn: 595 by 842 on a page turned by 90 degrees is shown
    // as 842 by 595.
    const poppler::rectf box = page.page_rect(poppler::crop_box);
    const QSizeF size(box.width(), box.height());
    return turnedSideways(page) ? size.transposed() : size;
}

// One document, its pages made when first asked for (a page poppler cannot
// reach stays null).
class Pages
{
public:
    // The document must not be null and its page count not negative, as the count is cast to an
    // unsigned size. runPagesCommand checks both first.
    explicit Pages(std::unique_ptr<poppler::document> document)
        : m_document(std::move(document)), m_pages(static_cast<std::size_t>(m_document->pages()))
    {
        m_renderer.set_render_hint(poppler::page_renderer::antialiasing);
        m_renderer.set_render_hint(poppler::page_renderer::text_antialiasing);
        m_renderer.set_image_format(poppler::image::format_argb32);
        m_renderer.set_paper_color(0xffffffff);
    }

    int count() const { return int(m_pages.size()); }

    // The pointer stays owned by this object. A page that could not be made is tried again at the
    // next call, since a null is not told apart from a page not yet asked for.
    poppler::page *page(int index)
    {
        if (index < 0 || index >= count())
            return nullptr;
        std::unique_ptr<poppler::page> &page = m_pages[static_cast<std::size_t>(index)];
        if (!page)
            page.reset(m_document->create_page(index));
        return page.get();
    }

    // A page that cannot be reached takes the size of the first that can.
    QList<QSizeF> sizes()
    {
        QList<QSizeF> sizes;
        // A4 in points, which stands when no page gives a size.
        QSizeF fallback(595, 842);
        for (int index = 0; index < count(); ++index) {
            const poppler::page *shown = page(index);
            // An empty size holds the place of a page that cannot be reached, so that list
            // positions stay page indexes.
            sizes.append(shown ? shownSize(*shown) : QSizeF());
            if (shown && !sizes.last().isEmpty() && fallback == QSizeF(595, 842))
                fallback = sizes.last();
        }
        // A second pass, as the size to fall back on may come from a page after the ones that need
        // it.
        for (QSizeF &size : sizes)
            if (size.isEmpty())
                size = fallback;
        return sizes;
    }

    // The page at `size` pixels, turned by `turns` quarter turns clockwise
    // beyond its own turn; none when it cannot be drawn.
    QByteArray render(int index, QSize size, int turns)
    {
        const poppler::page *shown = page(index);
        if (!shown || size.isEmpty())
            return QByteArray();
        // An odd number of quarter turns swaps the sides, so that width is compared with width
        // below.
        const QSizeF points = turns % 2 ? shownSize(*shown).transposed() : shownSize(*shown);
        if (points.isEmpty())
            return QByteArray();
        // The resolution is worked out for each axis: 1190 pixels across 595 points gives 72 *
        // 1190 / 595 = 144 dpi. The four -1 values ask for the whole page, and the mask keeps the
        // turn within 0 to 3, so 5 becomes 1.
        const poppler::image image = m_renderer.render_page(shown, 72.0 * size.width() / points.width(),
                                                            72.0 * size.height() / points.height(), -1, -1, -1, -1,
                                                            static_cast<poppler::rotation_enum>(turns & 3));
        if (!image.is_valid() || image.format() != poppler::image::format_argb32)
            return QByteArray();
        // Exactly the size asked for: poppler rounds up a pixel here and there.
        const qsizetype row = qsizetype(size.width()) * 4;
        // Filled with opaque white, which is what remains where poppler's picture falls short of
        // the size asked for.
        QByteArray rows(row * size.height(), char(0xff));
        // Only the part common to both sizes is copied, row by row because poppler's rows may have
        // another length in bytes. For 100 pixels asked and 101 drawn, 400 bytes of each row are
        // taken and the last column is dropped.
        const int width = std::min(size.width(), image.width());
        for (int y = 0; y < std::min(size.height(), image.height()); ++y)
            std::memcpy(rows.data() + y * row, image.const_data() + qsizetype(y) * image.bytes_per_row(),
                        static_cast<std::size_t>(width) * 4);
        return rows;
    }

    // The page's words in reading order, a space between two of a line,
    // a line's end between lines.
    PageFrames::PageText text(int index)
    {
        // Each character appended to the text is paired with one box, separators included, so a
        // position in one list is the same position in the other.
        PageFrames::PageText result;
        const poppler::page *shown = page(index);
        if (!shown)
            return result;
        const std::vector<poppler::text_box> words = shown->text_list();
        for (std::size_t i = 0; i < words.size(); ++i) {
            const poppler::text_box &word = words[i];
            const poppler::ustring letters = word.text();
            const poppler::rectf whole = word.bbox();
            const QRectF wordBox(whole.x(), whole.y(), whole.width(), whole.height());
            for (std::size_t at = 0; at < letters.size(); ++at) {
                result.text.append(QChar(char16_t(letters[at])));
                const poppler::rectf box = word.char_bbox(at);
                // A character without a box of its own takes its word's, which keeps the lists in
                // step.
                result.boxes.append(box.width() > 0 || box.height() > 0 ? QRectF(box.x(), box.y(), box.width(), box.height())
                                                                        : wordBox);
            }
            if (i + 1 == words.size())
                break;
            const poppler::rectf next = words[i + 1].bbox();
            // The next word is on the same line when its vertical middle falls within this word's
            // height. For a word from 100 to 112, one at 103 with height 10 has its middle at 108
            // and stays; one at 114 has it at 119 and starts a new line.
            const double middle = next.y() + next.height() / 2;
            const bool sameLine = middle >= whole.y() && middle <= whole.y() + whole.height();
            if (!sameLine) {
                result.text.append(QLatin1Char('\n'));
                // The line end gets a box of no width at the word's right edge.
                result.boxes.append(QRectF(wordBox.topRight(), QSizeF(0, wordBox.height())));
            } else if (word.has_space_after()) {
                result.text.append(QLatin1Char(' '));
                // The space fills the gap up to the next word, or has no width when that word
                // begins further left.
                result.boxes.append(QRectF(wordBox.right(), wordBox.top(), std::max(0.0, next.x() - wordBox.right()),
                                           wordBox.height()));
            }
        }
        return result;
    }

private:
    // Declared before the pages because the constructor sizes them from it. Members are destroyed
    // in reverse order, so the pages also go before their document.
    std::unique_ptr<poppler::document> m_document;
    std::vector<std::unique_ptr<poppler::page>> m_pages;
    poppler::page_renderer m_renderer;
};

int refuse(std::FILE *out, ProbeAnswer::Reason reason)
{
    write(out, PageFrames::frame("refused", {int(reason)}));
    return PdfHelperExit::Refused;
}

// Skips the request's name and reads the rest: "render 0 800 600 1" with a count of 4 gives 0,
// 800, 600, 1. An empty list means malformed, whether from a word that is no number, a doubled
// space or a wrong count.
QList<int> numbersOf(const std::string &line, std::size_t count)
{
    QList<int> numbers;
    for (const QByteArray &word : QByteArray::fromStdString(line).split(' ').mid(1)) {
        bool ok = false;
        numbers.append(word.toInt(&ok));
        if (!ok)
            return {};
    }
    return numbers.size() == qsizetype(count) ? numbers : QList<int>();
}

} // namespace

int runPagesCommand(const QStringList &arguments, std::FILE *out)
{
    if (arguments.size() != 1)
        return PdfHelperExit::Usage;
    poppler::set_debug_error_function([](const std::string &, void *) {}, nullptr);
    const QByteArray name = QFile::encodeName(arguments.first());
    StepTimeLimit::begin();
    std::unique_ptr<poppler::document> document(poppler::document::load_from_file(name.toStdString()));
    // A failed load gives no cause, so the file's existence decides between damaged and
    // unreadable.
    if (!document)
        return refuse(out, QFile::exists(arguments.first()) ? ProbeAnswer::Reason::Damaged : ProbeAnswer::Reason::Unreadable);
    if (document->is_locked())
        return refuse(out, ProbeAnswer::Reason::Password);
    if (document->pages() < 1)
        return refuse(out, ProbeAnswer::Reason::NoPages);
    // Read now, because the document is moved into Pages on the next line.
    const bool opensWithOutline = document->page_mode() == poppler::document::use_outlines;
    Pages pages(std::move(document));
    // Makes every page object once, within the same time step as the opening.
    const QList<QSizeF> sizes = pages.sizes();
    StepTimeLimit::end();
    write(out, PageFrames::documentFrame(sizes, opensWithOutline));
    // Waiting for the next request is no step of the file's.
    char buffer[256];
    while (std::fgets(buffer, sizeof buffer, stdin)) {
        std::string line(buffer);
        if (!line.empty() && line.back() == '\n')
            line.pop_back();
        if (line.rfind("render ", 0) == 0) {
            const QList<int> numbers = numbersOf(line, 4);
            if (numbers.isEmpty())
                return PdfHelperExit::Usage;
            const QSize size(numbers.at(1), numbers.at(2));
            StepTimeLimit::begin();
            const QByteArray rows = pages.render(numbers.at(0), size, numbers.at(3));
            StepTimeLimit::end();
            // Sent even when the rows are empty, so a page that cannot be drawn still gets its
            // answer.
            write(out, PageFrames::pictureFrame(numbers.at(0), numbers.at(3), size, rows));
        } else if (line.rfind("texts ", 0) == 0) {
            const QList<int> numbers = numbersOf(line, 2);
            if (numbers.isEmpty())
                return PdfHelperExit::Usage;
            // The end is exclusive and the range is cut to the document: "texts -2 3" on ten pages
            // reads 0, 1 and 2. Each page is a time step and a frame of its own.
            for (int page = std::max(0, numbers.at(0)); page < std::min(numbers.at(1), pages.count()); ++page) {
                StepTimeLimit::begin();
                const PageFrames::PageText text = pages.text(page);
                StepTimeLimit::end();
                write(out, PageFrames::textFrame(page, text));
            }
        } else if (line + '\n' == PageFrames::outlineRequest) {
            StepTimeLimit::begin();
            const QList<PageFrames::OutlineEntry> outline = readOutline(arguments.first());
            StepTimeLimit::end();
            write(out, PageFrames::outlineFrame(outline));
        } else {
            return PdfHelperExit::Usage;
        }
    }
    return PdfHelperExit::Done;
}
