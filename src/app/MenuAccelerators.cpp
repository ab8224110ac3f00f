/*
 * Marks one letter with an ampersand in each menu text that has none, never giving out a letter
 * already taken in the same menu. Each menu or menu bar is handled alone, with a fresh set of
 * taken letters; its submenus are then walked recursively.
 */
#include "app/MenuAccelerators.h"

#include <QAction>
#include <QMenu>
#include <QMenuBar>
#include <QSet>

namespace {

// Where a letter for the accelerator may stand: the first letters of the
// words first, then every other letter or digit.
QList<qsizetype> candidates(const QString &text)
{
    QList<qsizetype> first;
    QList<qsizetype> rest;
    for (qsizetype at = 0; at < text.size(); ++at) {
        if (!text.at(at).isLetterOrNumber())
            continue;
        (at == 0 || !text.at(at - 1).isLetterOrNumber() ? first : rest).append(at);
    }
    return first + rest;
}

void assignItems(const QList<QAction *> &actions)
{
    // The letters already marked are gathered before any is given out, else an early item could
    // take the letter of a later one.
    QSet<QChar> taken;
    for (const QAction *action : actions)
        if (const QChar letter = MenuAccelerators::of(action->text()); !letter.isNull())
            taken.insert(letter);
    for (QAction *action : actions) {
        const QString text = action->text();
        if (action->isSeparator() || text.isEmpty() || !MenuAccelerators::of(text).isNull())
            continue;
        for (const qsizetype at : candidates(text)) {
            const QChar letter = text.at(at).toLower();
            if (taken.contains(letter))
                continue;
            taken.insert(letter);
            // With "s" taken, "Save copy" skips position 0 and becomes "Save &copy". When every
            // candidate is taken, the loop ends and the text stays as it is.
            action->setText(text.left(at) + QLatin1Char('&') + text.mid(at));
            break;
        }
    }
}

} // namespace

QChar MenuAccelerators::of(const QString &text)
{
    // The bound leaves a character to read after the ampersand, so a text ending in a lone one
    // marks nothing.
    for (qsizetype at = 0; at + 1 < text.size(); ++at) {
        if (text.at(at) != QLatin1Char('&'))
            continue;
        // "&&" is an ampersand shown, not an accelerator.
        if (text.at(at + 1) == QLatin1Char('&')) {
            // Steps over the second ampersand too, else "R&&D" would be read as marking "d".
            ++at;
            continue;
        }
        return text.at(at + 1).toLower();
    }
    return QChar();
}

void MenuAccelerators::assign(QMenu *menu)
{
    assignItems(menu->actions());
    for (QAction *action : menu->actions())
        if (QMenu *submenu = action->menu())
            assign(submenu);
}

void MenuAccelerators::assign(QMenuBar *bar)
{
    assignItems(bar->actions());
    for (QAction *action : bar->actions())
        if (QMenu *menu = action->menu())
            assign(menu);
}
