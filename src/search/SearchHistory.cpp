#include "search/SearchHistory.h"

#include <QAbstractItemView>
#include <QAction>
#include <QCompleter>
#include <QKeyEvent>
#include <QLineEdit>
#include <QStringListModel>
#include <QStyle>

SearchHistory::SearchHistory(QLineEdit *edit, const SettingKey<QStringList> &key)
    : QObject(edit), m_edit(edit), m_recent(key, Capacity), m_model(new QStringListModel(m_recent.texts(), this)),
      m_completer(new QCompleter(m_model, this))
{
    // The list opens when asked for, never by itself while the user types
    // (the book list follows the typing already), and only a text taken
    // from it goes into the box.
    m_completer->setCompletionMode(QCompleter::UnfilteredPopupCompletion);
    m_completer->setMaxVisibleItems(Capacity);
    m_completer->setWidget(m_edit);
    m_completer->popup()->setAccessibleName(QStringLiteral("Недавние запросы"));
    connect(m_completer, qOverload<const QString &>(&QCompleter::activated), this, [this](const QString &text) {
        m_edit->setText(text);
        emit chosen(text);
    });

    QAction *open = m_edit->addAction(m_edit->style()->standardIcon(QStyle::SP_ArrowDown), QLineEdit::TrailingPosition);
    open->setObjectName(QStringLiteral("showSearchHistory"));
    // The text names the field's button to screen readers; the tip shows it.
    open->setText(QStringLiteral("Недавние запросы"));
    open->setToolTip(QStringLiteral("Недавние запросы"));
    connect(open, &QAction::triggered, this, &SearchHistory::showAll);
    m_edit->installEventFilter(this);
}

void SearchHistory::add(const QString &text)
{
    m_recent.add(text);
    m_model->setStringList(m_recent.texts());
}

QStringList SearchHistory::texts() const
{
    return m_model->stringList();
}

void SearchHistory::showAll()
{
    if (m_model->rowCount() == 0)
        return;
    m_completer->setCompletionPrefix(QString());
    m_completer->complete();
}

bool SearchHistory::isOpen() const
{
    return m_completer->popup()->isVisible();
}

bool SearchHistory::eventFilter(QObject *watched, QEvent *event)
{
    if (watched == m_edit && event->type() == QEvent::KeyPress) {
        const auto *key = static_cast<QKeyEvent *>(event);
        if (key->key() == Qt::Key_Down && !m_completer->popup()->isVisible()) {
            showAll();
            return true;
        }
    }
    return QObject::eventFilter(watched, event);
}
