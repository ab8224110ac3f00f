#pragma once

#include "viewer/PageSource.h"

#include "base/HelperProcess.h"
#include "pdfprotocol/PageFrames.h"

#include <QList>
#include <QString>

#include <memory>
#include <optional>

class PopplerRenderer;

// The pages of a document that Qt PDF refused or that held it up, drawn and
// read by poppler in the PDF helper (`folioscope-pdfhelper pages FILE`):
// one helper draws the pages asked for, one at a time, the pages in sight
// before thumbnails; another reads the outline, then every page's text in
// the background, in page order, for find, selection and copy. A page that makes poppler hang
// ends its helper (the helper's own limit on each step): that page is
// not drawn, or has no text, and a new helper goes on with the others.
class PopplerPageSource : public PageSource
{
    Q_OBJECT

public:
    explicit PopplerPageSource(const QString &path, QObject *parent = nullptr);
    ~PopplerPageSource() override;

    // The helper run: the program beside ours unless a test sets another
    // (with the arguments put before the command's).
    void setHelper(const QString &program, const QStringList &argumentsBefore);
    // Starts the helper on the file; opened() follows.
    void open();
    const QString &path() const { return m_path; }
    // Once opened: the size of each page in points, as shown.
    const QList<QSizeF> &pagePoints() const { return m_pagePoints; }
    bool opensWithOutline() const { return m_opensWithOutline; }
    // The document's outline, once outlineArrived() has said so (empty
    // for none).
    const QList<PageFrames::OutlineEntry> &outline() const { return m_outline; }

    std::unique_ptr<PageRenderer> createRenderer() override;
    bool hasText(int page) const override;
    QString pageText(int page) override;
    PageTextRange selection(int page, QPointF from, QPointF to) override;
    PageTextRange textAt(int page, int start, int length) override;
    QList<QPolygonF> textBounds(int page) override;

signals:
    // The document is open, or it cannot be: why, in Russian.
    void opened(const QString &reason);
    // The reading helper has read the outline, ahead of the pages' texts.
    void outlineArrived();

private:
    friend class PopplerRenderer;
    struct Request
    {
        PopplerRenderer *renderer = nullptr;
        int page = 0;
        QSize size;
        int turns = 0;
    };

    // A page's text as kept: every character of the document is, so its
    // box is kept in floats, and the top and height that the characters of
    // a word share (a band) once for them all.
    struct KeptText
    {
        struct Span
        {
            float x = 0;
            float width = 0;
        };
        struct Band
        {
            int first = 0; // the band's first character
            float y = 0;
            float height = 0;
        };
        QString text;
        QList<Span> spans; // one a character
        QList<Band> bands; // in the order of their characters

        // The box of character `at`, in page points.
        QRectF box(qsizetype at) const;
    };
    static KeptText kept(const PageFrames::PageText &text);

    void request(const Request &request);
    void forget(PopplerRenderer *renderer);
    void startPainter();
    void painterOutput(const QByteArray &output);
    void painterFinished(const HelperProcess::Result &result);
    void sendNext();
    void answer(const Request &request, const QImage &image);
    void startReader();
    void readerOutput(const QByteArray &output);
    void readerFinished();
    // The character whose box holds a point of the page, or the nearest
    // within a few points; -1 when none.
    int characterAt(int page, QPointF point) const;
    std::unique_ptr<HelperProcess> newHelper();
    // Lets a helper go, its answers to nobody.
    void retire(std::unique_ptr<HelperProcess> &helper);

    QString m_path;
    QString m_helper;
    QStringList m_helperArguments;
    QList<QSizeF> m_pagePoints;
    bool m_opensWithOutline = false;
    bool m_open = false;
    // Drawing: the helper, what it answers, the request it is drawing and
    // those waiting (the view's first).
    std::unique_ptr<HelperProcess> m_painter;
    PageFrames::Reader m_painterFrames;
    bool m_painterReady = false;
    std::optional<Request> m_drawing;
    QList<Request> m_waiting;
    QList<PopplerRenderer *> m_renderers;

    // Reading: the helper, what it answers, and each page's text once read.
    std::unique_ptr<HelperProcess> m_reader;
    PageFrames::Reader m_readerFrames;
    QList<std::optional<KeptText>> m_texts;
    int m_nextText = 0;
    QList<PageFrames::OutlineEntry> m_outline;
    bool m_outlineRead = false;
    // Helpers started again after one ended on a page; a file that ends
    // every helper is given up after a few.
    int m_restarts = 0;
};
