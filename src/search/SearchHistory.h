#pragma once

#include "base/RecentTexts.h"

#include <QObject>

class QCompleter;
class QLineEdit;
class QStringListModel;

// The texts last searched in a text box, offered in a drop-down below it,
// opened by the arrow at the box's end or by the Down key. Kept per user
// across runs; the latest first, each once.
class SearchHistory : public QObject
{
    Q_OBJECT

public:
    static constexpr int Capacity = 20;

    SearchHistory(QLineEdit *edit, const SettingKey<QStringList> &key);

    // Keeps a searched text at the top of the list.
    void add(const QString &text);
    QStringList texts() const;
    // Opens the drop-down with every kept text.
    void showAll();
    bool isOpen() const;

signals:
    // A text taken from the drop-down: it is in the box, to be searched at once.
    void chosen(const QString &text);

protected:
    bool eventFilter(QObject *watched, QEvent *event) override;

private:
    QLineEdit *m_edit;
    RecentTexts m_recent;
    QStringListModel *m_model;
    QCompleter *m_completer;
};
