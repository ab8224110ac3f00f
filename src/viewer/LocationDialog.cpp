/*
 * Closes and sizes the location dialogs: done passes OK through the two virtual methods, and a
 * refusal returns before QDialog::done, so the dialog stays open.
 */
#include "viewer/LocationDialog.h"

#include "viewer/ButtonEdit.h"

#include <QFontDatabase>
#include <QLayout>

LocationDialog::LocationDialog(QWidget *owner)
    : QDialog(owner)
{
    setFont(QFontDatabase::systemFont(QFontDatabase::GeneralFont));
}

void LocationDialog::done(int result)
{
    if (result == QDialog::Accepted) {
        if (!validateFields())
            return;
        applyFields();
    }
    QDialog::done(result);
}

// Needs a layout already set. A designed 361×166 whose content needs 400×180 becomes 400×180;
// smaller content leaves it at 361×166.
void LocationDialog::fitSize(QSize designed)
{
    QLayout *content = layout();
    const int width = qMax(designed.width(), content->totalMinimumSize().width());
    const int height = content->hasHeightForWidth() ? content->totalHeightForWidth(width)
                                                    : content->totalSizeHint().height();
    setFixedSize(width, qMax(designed.height(), height));
}

void LocationDialog::pickInto(ButtonEdit *edit, QString (*fileDialog)(QWidget *owner, const QString &start))
{
    const QString chosen = fileDialog(this, edit->text());
    if (!chosen.isEmpty())
        edit->setText(chosen);
}
