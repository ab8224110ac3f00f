#pragma once

#include <QAbstractTableModel>
#include <QPointer>

class DocumentFinder;

// The finder's hits as a table for the side pane: each hit's line and its
// page (from 1). Rows are added as hits come, in page order, and all go
// when the finder is cleared.
class FindResultsModel : public QAbstractTableModel
{
    Q_OBJECT

public:
    enum Column {
        TextColumn,
        PageColumn,
        ColumnCount
    };

    explicit FindResultsModel(DocumentFinder *finder, QObject *parent = nullptr);

    int rowCount(const QModelIndex &parent = {}) const override;
    int columnCount(const QModelIndex &parent = {}) const override;
    QVariant data(const QModelIndex &index, int role) const override;
    QVariant headerData(int section, Qt::Orientation orientation, int role) const override;

private:
    void followHits();

    QPointer<DocumentFinder> m_finder;
    int m_rows = 0;
};
