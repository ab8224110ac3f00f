/*
 * Lays out a line edit and a tool button in one row and passes the button's click on as
 * buttonClicked(); opening a dialog and calling setText() is left to whoever receives that signal.
 */
#include "viewer/ButtonEdit.h"

#include <QHBoxLayout>
#include <QLineEdit>
#include <QToolButton>

ButtonEdit::ButtonEdit(QWidget *parent)
    : QWidget(parent), m_edit(new QLineEdit(this)), m_button(new QToolButton(this))
{
    auto *layout = new QHBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(2);
    layout->addWidget(m_edit, 1);
    m_button->setText(QStringLiteral("…"));
    m_button->setToolTip(QStringLiteral("Обзор…"));
    m_button->setAccessibleName(QStringLiteral("Обзор…"));
    layout->addWidget(m_button);
    // Focus given to the whole widget lands in the text box, ready for typing.
    setFocusProxy(m_edit);
    connect(m_button, &QToolButton::clicked, this, &ButtonEdit::buttonClicked);
}

QString ButtonEdit::text() const
{
    return m_edit->text();
}

void ButtonEdit::setText(const QString &text)
{
    m_edit->setText(text);
}

void ButtonEdit::setAccessibleNames(const QString &field)
{
    m_edit->setAccessibleName(field);
    // Replaces the plain name set in the constructor: the field «Папка» gives «Обзор…: Папка».
    m_button->setAccessibleName(QStringLiteral("Обзор…: %1").arg(field));
}
