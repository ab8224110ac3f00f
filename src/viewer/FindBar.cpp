/*
 * Builds the search strip and reports what the user does in it, without searching itself. Edits
 * and closing leave as the signals textEdited and closeRequested, while stepping between hits goes
 * through the two QActions handed in, triggered by Enter or by their buttons. Results come back
 * through showCount and showNote, which fill the two labels; showCount also reads the field, to
 * tell a blank query from one without hits.
 */
#include "viewer/FindBar.h"

#include "widgets/Announcer.h"

#include <QAction>
#include <QGuiApplication>
#include <QHBoxLayout>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QToolButton>

const QString FindBar::NotFoundText = QStringLiteral("Не найдено");
const QString FindBar::SearchingText = QStringLiteral("Поиск…");
const QString FindBar::WrappedToStartText = QStringLiteral("Достигнут конец документа, поиск продолжен с начала");
const QString FindBar::WrappedToEndText = QStringLiteral("Достигнуто начало документа, поиск продолжен с конца");

FindBar::FindBar(QAction *previous, QAction *next, QWidget *parent)
    : QWidget(parent)
{
    setObjectName(QStringLiteral("FindBar"));
    auto *layout = new QHBoxLayout(this);
    layout->setContentsMargins(4, 2, 4, 2);
    auto *caption = new QLabel(QStringLiteral("Найти:"), this);
    layout->addWidget(caption);
    m_field = new QLineEdit(this);
    m_field->setObjectName(QStringLiteral("findEdit"));
    m_field->setAccessibleName(QStringLiteral("Найти в документе"));
    m_field->setPlaceholderText(QStringLiteral("Найти в документе"));
    m_field->setClearButtonEnabled(true);
    // Qt's clear button has no text: a screen reader would say "button" alone.
    if (auto *clear = m_field->findChild<QAction *>(QStringLiteral("_q_qlineeditclearaction")))
        clear->setText(QStringLiteral("Очистить"));
    caption->setBuddy(m_field);
    // Unlike textChanged, this signal of QLineEdit stays silent on setText, so text put in by code
    // is not passed on.
    connect(m_field, &QLineEdit::textEdited, this, &FindBar::textEdited);
    // Enter goes on to the next hit, Shift+Enter back.
    connect(m_field, &QLineEdit::returnPressed, this, [this, next, previous] {
        (QGuiApplication::keyboardModifiers() & Qt::ShiftModifier ? previous : next)->trigger();
    });
    layout->addWidget(m_field, 1);
    for (QAction *action : {previous, next}) {
        auto *button = new QToolButton(this);
        // The button takes its text, icon and enabled state from the action, so disabling the
        // action greys the button as well.
        button->setDefaultAction(action);
        button->setAutoRaise(true);
        layout->addWidget(button);
    }
    m_count = new QLabel(this);
    m_count->setObjectName(QStringLiteral("findCountLabel"));
    // Room for four-digit counts is kept from the start, so the neighbours do not shift as the
    // numbers grow.
    m_count->setMinimumWidth(m_count->fontMetrics().horizontalAdvance(QStringLiteral("9999 из 9999")));
    layout->addWidget(m_count);
    m_note = new QLabel(this);
    m_note->setObjectName(QStringLiteral("findNoteLabel"));
    layout->addWidget(m_note, 1);
    auto *close = new QToolButton(this);
    close->setObjectName(QStringLiteral("closeFindButton"));
    close->setText(QStringLiteral("✕"));
    close->setToolTip(QStringLiteral("Закрыть поиск (Esc)"));
    close->setAccessibleName(QStringLiteral("Закрыть поиск"));
    close->setAutoRaise(true);
    connect(close, &QToolButton::clicked, this, &FindBar::closeRequested);
    layout->addWidget(close);
}

// With 17 hits, current 2 gives «3 из 17» and a negative current gives «17». With no hits, a
// running search gives «Поиск…» and a finished one «Не найдено», or nothing when the field is
// blank.
void FindBar::showCount(int current, int count, bool searching)
{
    QString text;
    if (count > 0)
        text = current >= 0 ? QStringLiteral("%1 из %2").arg(current + 1).arg(count) : QStringLiteral("%1").arg(count);
    else
        text = searching ? SearchingText : (m_field->text().trimmed().isEmpty() ? QString() : NotFoundText);
    // Repeated calls with the same result stop here, so it is announced once.
    if (text == m_count->text())
        return;
    m_count->setText(text);
    // «3 из 17», «Не найдено» reach a screen reader while the keyboard stays in the field.
    Announcer::announce(m_count);
}

void FindBar::showNote(const QString &note)
{
    // The note stays until the next call; an empty string clears it.
    m_note->setText(note);
}

void FindBar::keyPressEvent(QKeyEvent *event)
{
    if (event->key() == Qt::Key_Escape) {
        emit closeRequested();
        // Returning without the base call leaves the event accepted, so Esc does not travel on to
        // the parent widget.
        return;
    }
    QWidget::keyPressEvent(event);
}
