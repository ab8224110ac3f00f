/*
 * Fills a check list with a column's values and reports the choice by one of two signals. Row 0 is
 * the "(Все)" item and the values follow from row 1, which the loops rely on. Ticks pass through
 * itemChanged() to updateAllItem(), which brings row 0 and the OK button into line; m_updating
 * keeps the changes made by the code itself from coming back as the user's.
 */
#include "booklist/BookListFilterPopup.h"

#include <QHBoxLayout>
#include <QListWidget>
#include <QPushButton>
#include <QVBoxLayout>

QString BookListFilterPopup::shownValue(const QString &value)
{
    return value.isEmpty() ? QStringLiteral("(Пустые)") : value;
}

BookListFilterPopup::BookListFilterPopup(const QStringList &values, const QSet<QString> &kept, bool filtered,
                                         QWidget *parent)
    : QFrame(parent, Qt::Popup), m_list(new QListWidget(this)),
      m_ok(new QPushButton(QStringLiteral("ОК"), this)), m_cancel(new QPushButton(QStringLiteral("Отмена"), this))
{
    // The popup is destroyed after it closes, so accept() emits before calling close(). Cancelling
    // emits nothing and leaves the filter as it was.
    setAttribute(Qt::WA_DeleteOnClose);
    setFrameStyle(QFrame::StyledPanel | QFrame::Raised);
    m_list->setAccessibleName(QStringLiteral("Значения фильтра"));

    m_all = new QListWidgetItem(QStringLiteral("(Все)"), m_list);
    m_all->setFlags(Qt::ItemIsEnabled | Qt::ItemIsUserCheckable);
    for (const QString &value : values) {
        auto *item = new QListWidgetItem(shownValue(value), m_list);
        // The raw value is kept beside the shown one, so that accept() returns an empty string
        // rather than "(Пустые)".
        item->setData(Qt::UserRole, value);
        item->setFlags(Qt::ItemIsEnabled | Qt::ItemIsUserCheckable);
        item->setCheckState(!filtered || kept.contains(value) ? Qt::Checked : Qt::Unchecked);
    }
    updateAllItem();
    connect(m_list, &QListWidget::itemChanged, this, &BookListFilterPopup::itemChanged);
    connect(m_ok, &QPushButton::clicked, this, &BookListFilterPopup::accept);
    connect(m_cancel, &QPushButton::clicked, this, &QWidget::close);
    m_ok->setDefault(true);

    auto *buttons = new QHBoxLayout;
    buttons->addStretch();
    buttons->addWidget(m_ok);
    buttons->addWidget(m_cancel);
    auto *layout = new QVBoxLayout(this);
    layout->setContentsMargins(4, 4, 4, 4);
    layout->addWidget(m_list);
    layout->addLayout(buttons);
    m_list->setFocus();
}

void BookListFilterPopup::itemChanged(QListWidgetItem *item)
{
    if (m_updating)
        return;
    m_updating = true;
    if (item == m_all) {
        // A partial state counts as checked, so anything but a cleared box ticks all values.
        const Qt::CheckState state = m_all->checkState() == Qt::Unchecked ? Qt::Unchecked : Qt::Checked;
        for (int row = 1; row < m_list->count(); ++row)
            m_list->item(row)->setCheckState(state);
    }
    m_updating = false;
    updateAllItem();
}

void BookListFilterPopup::updateAllItem()
{
    int checked = 0;
    for (int row = 1; row < m_list->count(); ++row)
        checked += m_list->item(row)->checkState() == Qt::Checked ? 1 : 0;
    const int values = m_list->count() - 1;
    // Setting the state emits itemChanged() at once; unguarded, a partial mark would be taken for
    // a click and tick every value.
    m_updating = true;
    m_all->setCheckState(checked == values ? Qt::Checked : checked == 0 ? Qt::Unchecked
                                                                        : Qt::PartiallyChecked);
    m_updating = false;
    // Keeping nothing would leave an empty list that looks like a failed search.
    m_ok->setEnabled(checked > 0);
}

void BookListFilterPopup::accept()
{
    QSet<QString> kept;
    for (int row = 1; row < m_list->count(); ++row) {
        if (m_list->item(row)->checkState() == Qt::Checked)
            kept.insert(m_list->item(row)->data(Qt::UserRole).toString());
    }
    // The set is compared with the number of value rows, which relies on the values being
    // distinct.
    if (kept.size() == m_list->count() - 1)
        emit filterCleared();
    else
        emit valuesKept(kept);
    close();
}
