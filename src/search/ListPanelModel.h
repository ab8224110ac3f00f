#pragma once

#include "search/ListRecord.h"

#include <QAbstractTableModel>
#include <QList>

// A list panel's dataset read whole: the rows in the order the catalogue
// returned them, each with its values, its shown text and, in the lists the
// user may sort, the sort key of that text. One read-only column.
class ListPanelModel : public QAbstractTableModel
{
    Q_OBJECT

public:
    enum Role {
        SortKeyRole = Qt::UserRole + 1
    };

    struct Row
    {
        QVariantList values;
        QString text;
        QByteArray sortKey;
    };

    ListPanelModel(const QString &caption, QObject *parent);

    void setRows(QList<Row> rows);
    void clear();
    ListRecord record(int row) const; // an empty record for a row out of range
    const QByteArray &sortKey(int row) const { return m_rows.at(row).sortKey; }

    int rowCount(const QModelIndex &parent = QModelIndex()) const override;
    int columnCount(const QModelIndex &parent = QModelIndex()) const override;
    QVariant data(const QModelIndex &index, int role = Qt::DisplayRole) const override;
    QVariant headerData(int section, Qt::Orientation orientation, int role = Qt::DisplayRole) const override;
    Qt::ItemFlags flags(const QModelIndex &index) const override;

private:
    QString m_caption;
    QList<Row> m_rows;
};
