#pragma once

#include <QObject>
#include <QSet>
#include <QStringList>

// The documents the user has starred, known by their registration numbers,
// so that the stars outlive restarts and new editions of the catalogue
// (whose Book_ID may change). Kept per user; read once when made, stored
// at every change.
class Favourites : public QObject
{
    Q_OBJECT

public:
    explicit Favourites(QObject *parent = nullptr);

    bool contains(const QString &regNo) const { return m_regNos.contains(regNo); }
    // Stars or unstars a document; a blank registration number cannot be starred.
    void setFavourite(const QString &regNo, bool favourite);
    // The starred registration numbers, in the order they were starred.
    QStringList regNos() const { return m_order; }

signals:
    void changed();

private:
    QStringList m_order;
    QSet<QString> m_regNos;
};
