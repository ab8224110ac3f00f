#pragma once

#include <QString>
#include <QVariant>
#include <QVariantList>

// One row of a list panel's dataset: its values in the order of the panel's
// fields. A field the row lacks (there is no current row) reads as empty.
class ListRecord
{
public:
    ListRecord() = default;
    explicit ListRecord(const QVariantList *values)
        : m_values(values) {}

    QVariant value(int field) const
    {
        return m_values && field < m_values->size() ? m_values->at(field) : QVariant();
    }
    // An empty value reads as 0.
    qint64 integer(int field) const { return value(field).toLongLong(); }
    // An empty value reads as the empty text.
    QString text(int field) const { return value(field).toString(); }

private:
    const QVariantList *m_values = nullptr;
};
