#pragma once

#include "catalogue/BookQuery.h"
#include "search/ListRecord.h"

#include <QStringList>
#include <QVariantList>
#include <QWidget>

#include <memory>

class ListCollator;
class ListPanelModel;
class ListPanelView;
class QSortFilterProxyModel;
class SearchPanelHost;
class ThreadJobs;

// What all five list panels share: a list dataset on the catalogue read
// whole, on a thread, into a one-column grid, and a search for the
// documents of the current row. Opening the list runs no search: the
// row-change handler is attached only after the list is open and detached
// while it reopens.
// Moving to a row, or giving the list the focus, hands the row's book query
// to the host. Each panel says only what its list is, how a row is shown
// and what its search is.
class ListPanel : public QWidget
{
    Q_OBJECT

public:
    ~ListPanel() override;

    // True once the list has been read; opening it reads it on a thread.
    bool isListOpen() const { return m_open; }
    // True while the list is being read.
    bool isReading() const { return m_readPending; }
    ListPanelView *grid() const { return m_view; }
    // The record of the grid's current row; empty when there is none.
    ListRecord currentRecord() const;
    // Reopens the list without a search (done when the catalogue is opened
    // again); a list that cannot be read is reported and stays closed.
    // The rows come once they are read.
    void refresh();

protected:
    struct ListSource
    {
        QString caption;      // the column's caption
        QString sql;          // the list's statement
        QStringList fields;   // the columns kept for each row; one missing fails the opening
        QList<int> keyFields; // the fields that identify a row (indexes into fields)
        bool userSortable;    // sorted by the shown text, and the user may re-sort by the header
    };

    ListPanel(SearchPanelHost &host, ListSource source, QWidget *parent);

    // The text a row shows (its calculated field or text handler).
    virtual QString shownText(const ListRecord &record) const = 0;
    // The book query of a row (its after-scroll handler's search).
    virtual BookQuery searchQuery(const ListRecord &record) const = 0;

    void showEvent(QShowEvent *event) override;

private:
    // A list's rows as read on the reading thread, before they get their texts.
    struct ReadValues
    {
        QList<QVariantList> rows;
        QString error; // empty when read
    };
    static ReadValues readValues(const QString &copy, const QString &sql, const QStringList &fields);

    struct Place
    {
        QVariantList key;
        int scrollValue = 0;
    };

    void openOnFirstShow();
    void afterScroll();   // the row-change handler
    void onListEntered(); // the focus-enter handler

    void openList();                // starts reading the list unless it is open or being read
    void listRead(ReadValues read); // a failure is reported
    void connectionClosed();
    void attachAfterScroll();
    void detachAfterScroll();
    void restorePlace();
    QVariantList keyOf(const ListRecord &record) const;

    SearchPanelHost &m_host;
    const ListSource m_source;
    ListPanelModel *m_model;
    QSortFilterProxyModel *m_sorted;
    ListPanelView *m_view;
    std::unique_ptr<ListCollator> m_collator; // only in the lists sorted by their text
    QMetaObject::Connection m_afterScroll;
    bool m_open = false;
    ThreadJobs *m_reading;
    bool m_readPending = false;
    bool m_enteredWhileRead = false; // the list was entered while being read: search once open
    bool m_reportingFailure = false; // the error box of a failed opening is up
    Place m_place;                   // where the list stood when the connection closed it
};
