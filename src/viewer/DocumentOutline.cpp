#include "viewer/DocumentOutline.h"

#include <QPdfBookmarkModel>
#include <QStandardItemModel>

namespace {

// The one role both models keep an entry's page in.
constexpr int PageRole = int(QPdfBookmarkModel::Role::Page);

} // namespace

DocumentOutline::DocumentOutline(QObject *parent)
    : QIdentityProxyModel(parent), m_bookmarks(new QPdfBookmarkModel(this)), m_entries(new QStandardItemModel(this))
{
    setSourceModel(m_bookmarks);
}

void DocumentOutline::setDocument(QPdfDocument *document)
{
    m_bookmarks->setDocument(document);
    if (sourceModel() != m_bookmarks) {
        setSourceModel(m_bookmarks);
        m_entries->clear();
    }
}

void DocumentOutline::setEntries(const QList<PageFrames::OutlineEntry> &entries)
{
    // Filled away from the view, shown at once as a new model.
    setSourceModel(nullptr);
    m_bookmarks->setDocument(nullptr);
    m_entries->clear();
    // The last entry of each depth, the parent of the next one deeper.
    QList<QStandardItem *> parents{m_entries->invisibleRootItem()};
    for (const PageFrames::OutlineEntry &entry : entries) {
        auto *item = new QStandardItem(entry.title);
        item->setData(entry.page, PageRole);
        item->setEditable(false);
        parents.resize(entry.depth + 1);
        parents.last()->appendRow(item);
        parents.append(item);
    }
    setSourceModel(m_entries);
}

int DocumentOutline::page(const QModelIndex &entry)
{
    bool known = false;
    const int page = entry.data(PageRole).toInt(&known);
    return known ? page : -1;
}
