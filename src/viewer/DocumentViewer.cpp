#include "viewer/DocumentViewer.h"

#include "widgets/MessageBoxes.h"
#include "viewer/DocumentCopy.h"
#include "viewer/DocumentPrinter.h"
#include "viewer/FileDialogs.h"
#include "viewer/PdfFileBuilder.h"
#include "viewer/PrintChoices.h"
#include "pdfprotocol/ProbeAnswer.h"
#include "viewer/PdfBackend.h"
#include "viewer/ViewerControl.h"
#include "viewer/ZoomLevels.h"

#include <QDir>
#include <QFileInfo>
#include <QPrintDialog>
#include <QPrinter>

namespace {

constexpr int ProbeSize = 20;
// A sound document, even a long one, is probed within a fraction of this.
constexpr int SlowProbeMs = 1500;

// One page of 20 x 20 points, black but for a margin of 5 points.
QByteArray probeDocument()
{
    PdfFileBuilder pdf;
    const int catalog = pdf.addObject("<< /Type /Catalog /Pages 2 0 R >>");
    pdf.addObject("<< /Type /Pages /Kids [3 0 R] /Count 1 >>");
    pdf.addObject("<< /Type /Page /Parent 2 0 R /MediaBox [0 0 20 20] /Contents 4 0 R /Resources << >> >>");
    pdf.addStream(QByteArray(), "0 g 5 5 10 10 re f");
    return pdf.build(catalog);
}

} // namespace

const QString NoPdfViewerError::Text = QStringLiteral(
    "Для работы программы необходимо установить\rAcrobat Reader версии 6 или 7.\r"
    "Продолжение работы программы невозможно.");

const QString DocumentViewer::SaveCopyFailedText = QStringLiteral("Не удалось сохранить копию документа в файл %1.");

NoPdfViewerError::NoPdfViewerError()
    : std::runtime_error(Text.toStdString()) {}

QList<DocumentViewer::BackendFactory> DocumentViewer::standardBackends()
{
    return {[] { return std::make_unique<PdfBackend>(); }};
}

DocumentViewer::DocumentViewer(QWidget *owner)
    : DocumentViewer(owner, standardBackends()) {}

DocumentViewer::DocumentViewer(QWidget *owner, const QList<BackendFactory> &candidates)
    : m_owner(owner), m_probe(new DocumentProbe(this)), m_printer(new DocumentPrinter(owner, this))
{
    for (const BackendFactory &create : candidates) {
        try {
            std::unique_ptr<ViewerBackend> backend = create();
            if (backend && isUsable(*backend)) {
                m_backend = std::move(backend);
                break;
            }
        } catch (...) {
            // A backend that fails is passed over without a word.
        }
    }
    if (!m_backend)
        throw NoPdfViewerError();
    m_control = new ViewerControl(*m_backend);
    connect(m_control, &ViewerControl::cancelRequested, m_probe, &DocumentProbe::cancel);
    connect(m_control, &ViewerControl::cancelRequested, this, [this] {
        if (m_loading && !m_refusal.isEmpty()) {
            m_backend->close();
            m_refusal.clear();
            showLoaded(DocumentProbe::CancelledText);
        }
    });
    connect(m_control, &ViewerControl::printRequested, this, &DocumentViewer::printWithDialog);
    connect(m_control, &ViewerControl::saveCopyRequested, this, &DocumentViewer::saveCopy);
    connect(m_backend.get(), &ViewerBackend::loaded, this, &DocumentViewer::showLoaded);
    connect(m_probe, &DocumentProbe::finished, this, [this](const QString &path, const DocumentProbe::Verdict &verdict) {
        if (path != m_loadedPath)
            return;
        m_slowProbe.stop();
        if (!m_overtaken) {
            openProbed(path, verdict);
        } else if (m_secondRefused) {
            decideByProbe(verdict);
        } else if (m_loading) {
            m_lateVerdict = verdict;
        }
        // Else the second engine shows the file; the verdict is kept for the next time.
    });
    // A probe slower than any sound document's: the engine may be held up
    // by the file, which the second engine is asked to show meanwhile.
    m_slowProbe.setSingleShot(true);
    m_slowProbe.setInterval(SlowProbeMs);
    connect(&m_slowProbe, &QTimer::timeout, this, [this] {
        if (!m_probe->isRunning() || m_loading)
            return;
        m_overtaken = true;
        openWithSecondEngine(DocumentProbe::TimedOutText);
    });
}

DocumentViewer::~DocumentViewer()
{
    rememberShownPlace();
    m_places.store();
    if (m_control)
        m_control->storeSidePane();
    // The control may live in a window by now; it goes before its backend.
    delete m_control.data();
}

bool DocumentViewer::isUsable(ViewerBackend &backend)
{
    const QImage image = backend.renderDocument(probeDocument(), QSize(ProbeSize, ProbeSize));
    if (image.size() != QSize(ProbeSize, ProbeSize))
        return false;
    const QRgb centre = image.pixel(ProbeSize / 2, ProbeSize / 2);
    const QRgb corner = image.pixel(1, 1);
    const bool centreDark = qAlpha(centre) > 192 && qGray(centre) < 64;
    const bool cornerBlank = qAlpha(corner) < 64 || qGray(corner) > 192;
    return centreDark && cornerBlank;
}

ViewerControl *DocumentViewer::control() const
{
    return m_control;
}

void DocumentViewer::loadFile(const QString &path)
{
    loadFileAt(path, 0, {});
}

void DocumentViewer::loadFileAt(const QString &path, int page, const QStringList &texts)
{
    // Texts found in the document on show, or in the one being opened, are
    // marked there without opening it again.
    if (!texts.isEmpty() && path == m_loadedPath) {
        if (isOpening()) {
            m_startPage = page;
            m_startTexts = texts;
            return;
        }
        if (path == m_shownPath && shownPageCount() > 0) {
            m_control->goToPage(page);
            m_control->findTexts(texts, page);
            emit openFinished(path);
            return;
        }
    }
    rememberShownPlace();
    m_loadedPath = path;
    m_loading = false;
    m_refusal.clear();
    m_slowProbe.stop();
    m_overtaken = false;
    m_secondRefused = false;
    m_lateVerdict.reset();
    m_startPage = page;
    m_startTexts = texts;
    if (const auto verdict = m_probe->cached(path)) {
        openProbed(path, *verdict);
        return;
    }
    m_control->showOpening(path);
    m_probe->start(path);
    m_slowProbe.start();
}

bool DocumentViewer::isOpening() const
{
    return m_loading || m_control->isShowingOpening();
}

void DocumentViewer::openProbed(const QString &path, const DocumentProbe::Verdict &verdict)
{
    if (!verdict.accepted) {
        // A password or a missing file is told at once.
        if (!isDamage(verdict.reason)) {
            showLoaded(verdict.reason);
            return;
        }
        openWithSecondEngine(verdict.reason);
        return;
    }
    m_opensWithOutline = verdict.opensWithOutline;
    // The engine has read this very file in the helper and come back; the
    // viewer reads it in the background, the document shown before staying
    // meanwhile.
    m_loading = true;
    m_backend->load(path);
}

bool DocumentViewer::isDamage(const QString &reason)
{
    return reason == DocumentProbe::TimedOutText || reason == DocumentProbe::CrashedText
        || reason == ProbeAnswer::reasonText(ProbeAnswer::Reason::Damaged)
        || reason == ProbeAnswer::reasonText(ProbeAnswer::Reason::Unknown)
        || reason == ProbeAnswer::reasonText(ProbeAnswer::Reason::NoPages);
}

void DocumentViewer::openWithSecondEngine(const QString &refusal)
{
    m_refusal = refusal;
    m_opensWithOutline = false;
    if (!m_control->isShowingOpening())
        m_control->showOpening(m_loadedPath);
    m_loading = true;
    m_backend->loadWithSecondEngine(m_loadedPath);
}

void DocumentViewer::decideByProbe(const DocumentProbe::Verdict &verdict)
{
    m_overtaken = false;
    m_secondRefused = false;
    m_lateVerdict.reset();
    m_refusal.clear();
    if (!verdict.accepted) {
        showLoaded(verdict.reason);
        return;
    }
    m_opensWithOutline = verdict.opensWithOutline;
    m_loading = true;
    m_backend->load(m_loadedPath);
}

void DocumentViewer::showLoaded(const QString &loadFailure)
{
    // Refused by Qt PDF here, though the probe had taken it: the second
    // engine is tried as for a file the probe refused.
    if (m_loading && m_refusal.isEmpty() && isDamage(loadFailure)) {
        openWithSecondEngine(loadFailure);
        return;
    }
    // The second engine, started while a slow probe went on, refused the
    // file: the probe decides, now or once it answers.
    if (m_overtaken && !loadFailure.isEmpty() && loadFailure != DocumentProbe::CancelledText) {
        m_loading = false;
        if (m_lateVerdict) {
            decideByProbe(*m_lateVerdict);
        } else {
            m_secondRefused = true;
        }
        return;
    }
    m_loading = false;
    const QString path = m_loadedPath;
    // Refused by both engines: the first one's reason is told.
    QString reason = loadFailure.isEmpty() || m_refusal.isEmpty() || loadFailure == DocumentProbe::CancelledText ? loadFailure : m_refusal;
    m_refusal.clear();
    if (reason.isEmpty() && m_backend->pageCount() == 0)
        reason = ProbeAnswer::reasonText(ProbeAnswer::Reason::NoPages);
    if (reason.isEmpty()) {
        m_control->showDocument();
        if (m_opensWithOutline)
            m_control->showOutline();
        m_shownPath = path;
        if (m_startPage == 0 && m_startTexts.isEmpty())
            restorePlace(path);
        else if (m_startPage > 0)
            m_control->goToPage(m_startPage);
        if (!m_startTexts.isEmpty())
            m_control->findTexts(m_startTexts, m_startPage);
    } else {
        m_control->showFailure(path, reason);
    }
    emit openFinished(path);
}

void DocumentViewer::rememberShownPlace()
{
    if (m_shownPath.isEmpty() || shownPageCount() == 0)
        return;
    m_places.remember(m_shownPath,
                      {m_backend->currentPage(), m_backend->zoomMode(), m_backend->zoomFactor(), m_backend->rotation()});
    m_shownPath.clear();
    m_places.store(); // at once: a program ended by a kill keeps it
}

void DocumentViewer::restorePlace(const QString &path)
{
    const auto place = m_places.placeOf(path);
    if (!place)
        return;
    m_backend->setRotation(place->rotation);
    if (place->mode == ViewerBackend::ZoomMode::Custom)
        m_backend->setZoomFactor(ZoomLevels::bounded(place->factor));
    else
        m_backend->setZoomMode(place->mode);
    m_control->goToPage(qMin(place->page, m_backend->pageCount() - 1));
}

int DocumentViewer::shownPageCount() const
{
    return m_control->isShowingFailure() ? 0 : m_backend->pageCount();
}

void DocumentViewer::goToFirstPage()
{
    m_control->goToPage(0);
}

void DocumentViewer::goToLastPage()
{
    m_control->goToPage(m_backend->pageCount() - 1);
}

void DocumentViewer::goToNextPage()
{
    m_control->goToPage(m_backend->currentPage() + 1);
}

void DocumentViewer::goToPreviousPage()
{
    m_control->goToPage(m_backend->currentPage() - 1);
}

void DocumentViewer::printWithDialog()
{
    const int count = shownPageCount();
    if (count == 0)
        return;
    QPrinter printer(QPrinter::HighResolution);
    printer.setDocName(QFileInfo(m_loadedPath).completeBaseName());
    // The range offered is the whole document until the user narrows it.
    printer.setFromTo(1, count);
    QPrintDialog dialog(&printer, m_owner);
    dialog.setWindowTitle(QStringLiteral("Печать"));
    dialog.setOption(QAbstractPrintDialog::PrintCurrentPage);
    dialog.setMinMax(1, count);
    if (dialog.exec() != QDialog::Accepted)
        return;
    m_printer->print(m_loadedPath, count, printer, PrintChoices::pages(printer, count, m_backend->currentPage()),
                     m_backend->showsWithSecondEngine());
}

void DocumentViewer::saveCopy()
{
    if (shownPageCount() == 0)
        return;
    const QString target = FileDialogs::saveDocumentCopy(m_owner, m_loadedPath);
    if (!target.isEmpty())
        saveCopyTo(target);
}

bool DocumentViewer::saveCopyTo(const QString &target)
{
    if (DocumentCopy::replace(m_loadedPath, target))
        return true;
    MessageBoxes::error(m_owner, SaveCopyFailedText.arg(QDir::toNativeSeparators(target)));
    return false;
}
