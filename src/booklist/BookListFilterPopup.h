#pragma once

#include <QFrame>
#include <QSet>
#include <QStringList>

class QListWidget;
class QListWidgetItem;
class QPushButton;

// The drop-down of a column filter: the column's distinct values, each with
// a check box (all of them checked while no filter is on), "(Все)" to check
// or clear them all, and the buttons that apply or drop the choice.
class BookListFilterPopup : public QFrame
{
    Q_OBJECT

public:
    static QString shownValue(const QString &value); // the empty value's text is "(Пустые)"

    BookListFilterPopup(const QStringList &values, const QSet<QString> &kept, bool filtered, QWidget *parent = nullptr);

    QListWidget *list() const { return m_list; }
    QPushButton *okButton() const { return m_ok; }
    QPushButton *cancelButton() const { return m_cancel; }

signals:
    // Every value was left checked: the column is not filtered any more.
    void filterCleared();
    // Some values were checked: the column keeps the rows showing them.
    void valuesKept(const QSet<QString> &kept);

private:
    void itemChanged(QListWidgetItem *item);
    void accept();
    void updateAllItem();

    QListWidget *m_list;
    QListWidgetItem *m_all;
    QPushButton *m_ok;
    QPushButton *m_cancel;
    bool m_updating = false;
};
