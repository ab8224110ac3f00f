#pragma once

#include "viewer/PageSource.h"

#include <QPdfDocumentRenderOptions>
#include <QPointer>

class QPdfDocument;
class QPdfSelection;

// The pages of a document that Qt PDF has opened in this process.
class QtPdfPageSource : public PageSource
{
    Q_OBJECT

public:
    explicit QtPdfPageSource(QPdfDocument *document, QObject *parent = nullptr);

    // The engine's options that render a page turned by quarter turns clockwise.
    static QPdfDocumentRenderOptions renderOptions(int quarterTurns);

    std::unique_ptr<PageRenderer> createRenderer() override;
    bool hasText(int) const override { return true; }
    QString pageText(int page) override;
    PageTextRange selection(int page, QPointF from, QPointF to) override;
    PageTextRange textAt(int page, int start, int length) override;
    QList<QPolygonF> textBounds(int page) override;

private:
    QPointer<QPdfDocument> m_document;
};
