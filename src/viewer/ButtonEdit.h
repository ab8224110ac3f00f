#pragma once

#include <QWidget>

class QLineEdit;
class QToolButton;

// A text box with one ellipsis button at its right end, which opens a
// dialog that fills the box. Typing is allowed.
class ButtonEdit : public QWidget
{
    Q_OBJECT
    Q_PROPERTY(QString text READ text WRITE setText)

public:
    explicit ButtonEdit(QWidget *parent = nullptr);

    QString text() const;
    void setText(const QString &text);

    // Names the box and its button to screen readers after what the box
    // holds: a dialog with two such boxes has two «Обзор…» buttons, told apart.
    void setAccessibleNames(const QString &field);

    QLineEdit *lineEdit() const { return m_edit; }
    QToolButton *button() const { return m_button; }

signals:
    void buttonClicked();

private:
    QLineEdit *m_edit;
    QToolButton *m_button;
};
