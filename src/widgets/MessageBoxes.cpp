/*
 * Shows modal message boxes with Russian button texts. Each public box function picks an icon, a
 * caption and buttons and hands them to run(), which builds the box, waits for the answer and
 * returns the button pressed. Line ends in the main text are unified on the way by displayText().
 */
#include "widgets/MessageBoxes.h"

#include <QAbstractButton>
#include <QMessageBox>

namespace MessageBoxes {
namespace {

// The standard buttons always read in Russian, whatever translation is loaded.
void russianButtons(QMessageBox &box)
{
    static const struct
    {
        QMessageBox::StandardButton button;
        const char *text;
    } texts[] = {
        {QMessageBox::Ok, "ОК"},
        {QMessageBox::Cancel, "Отмена"},
        {QMessageBox::Yes, "Да"},
        {QMessageBox::No, "Нет"},
        {QMessageBox::Close, "Закрыть"},
    };
    // button() gives null for a button the box does not have, so the whole table can be tried on
    // it.
    for (const auto &entry : texts)
        if (QAbstractButton *b = box.button(entry.button))
            b->setText(QString::fromUtf8(entry.text));
}

int run(QWidget *owner, QMessageBox::Icon icon, const QString &caption, const QString &text,
        QMessageBox::StandardButtons buttons, QMessageBox::StandardButton defaultButton,
        const QString &details = QString())
{
    QMessageBox box(icon, caption, displayText(text), buttons, owner);
    box.setDefaultButton(defaultButton);
    // Detailed text makes Qt add a button of its own, which the loop below finds by its role, so
    // it is set before that.
    if (!details.isEmpty())
        box.setDetailedText(details);
    russianButtons(box);
    // "Show details" of a box with details reads in Russian too.
    for (QAbstractButton *b : box.buttons())
        if (box.buttonRole(b) == QMessageBox::ActionRole)
            b->setText(QStringLiteral("Подробности…"));
    return box.exec();
}

} // namespace

QString displayText(const QString &text)
{
    QString shown = text;
    // Pairs go first: the other way round, one \r\n would become two line breaks.
    shown.replace(QLatin1String("\r\n"), QLatin1String("\n"));
    shown.replace(QLatin1Char('\r'), QLatin1Char('\n'));
    return shown;
}

void error(QWidget *owner, const QString &text, const QString &details)
{
    run(owner, QMessageBox::Critical, ErrorCaption, text, QMessageBox::Ok, QMessageBox::Ok, details);
}

void warning(QWidget *owner, const QString &text)
{
    run(owner, QMessageBox::Warning, WarningCaption, text, QMessageBox::Ok, QMessageBox::Ok);
}

void information(QWidget *owner, const QString &text)
{
    run(owner, QMessageBox::Information, WarningCaption, text, QMessageBox::Ok, QMessageBox::Ok);
}

// True only for Yes, which is the default button; Escape counts as No.
bool askErrorYesNo(QWidget *owner, const QString &text)
{
    return run(owner, QMessageBox::Critical, ErrorCaption, text, QMessageBox::Yes | QMessageBox::No,
               QMessageBox::Yes)
        == QMessageBox::Yes;
}

} // namespace MessageBoxes
