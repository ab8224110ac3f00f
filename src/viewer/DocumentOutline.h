#pragma once

#include "pdfprotocol/PageFrames.h"

#include <QIdentityProxyModel>
#include <QList>

class QPdfBookmarkModel;
class QPdfDocument;
class QStandardItemModel;

// The shown document's outline, whichever engine read it: Qt PDF's own
// bookmarks, or the entries the PDF helper read for a document poppler
// shows. Titles are the display role; each entry's page (from 0, -1 for
// none) is page().
class DocumentOutline : public QIdentityProxyModel
{
    Q_OBJECT

public:
    explicit DocumentOutline(QObject *parent = nullptr);

    // Qt PDF's document, or none: no outline until setEntries().
    void setDocument(QPdfDocument *document);
    void setEntries(const QList<PageFrames::OutlineEntry> &entries);
    static int page(const QModelIndex &entry);

private:
    QPdfBookmarkModel *m_bookmarks;
    QStandardItemModel *m_entries;
};
