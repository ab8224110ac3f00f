#pragma once

#include <QWidget>

class QLabel;
class QLineEdit;
class QToolButton;

// The bar of finding in the document, below the pages: the field «Найти в
// документе», previous and next, the count («3 из 17», «Не найдено») and a
// note when the search went round the end. Esc in it closes it.
class FindBar : public QWidget
{
    Q_OBJECT

public:
    static const QString NotFoundText;
    static const QString SearchingText;
    static const QString WrappedToStartText;
    static const QString WrappedToEndText;

    FindBar(QAction *previous, QAction *next, QWidget *parent);

    QLineEdit *field() const { return m_field; }
    QLabel *countLabel() const { return m_count; }
    QLabel *noteLabel() const { return m_note; }

    // The hit shown (from 0) of `count` found so far; `searching` while the
    // rest of the document is being searched.
    void showCount(int current, int count, bool searching);
    void showNote(const QString &note);

signals:
    void textEdited(const QString &text);
    void closeRequested();

protected:
    void keyPressEvent(QKeyEvent *event) override;

private:
    QLineEdit *m_field;
    QLabel *m_count;
    QLabel *m_note;
};
