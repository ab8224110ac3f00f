#pragma once

#include <QDialog>

class ButtonEdit;

// The common ground of the two file-location dialogs: the desktop's UI
// font, a fixed size, and closing. Closing with OK first asks validateFields,
// which may refuse, and then applies the fields in applyFields; Cancel, Esc and
// the close box close at once, without any check, and change nothing.
class LocationDialog : public QDialog
{
    Q_OBJECT

public:
    void done(int result) override;

protected:
    explicit LocationDialog(QWidget *owner);

    virtual bool validateFields() = 0;
    virtual void applyFields() = 0;

    // Runs a file dialog starting at the box's text; when the user confirms,
    // the choice replaces the text.
    void pickInto(ButtonEdit *edit, QString (*fileDialog)(QWidget *owner, const QString &start));

    // Fixes the size: the designed client size, taller when the content
    // needs more room at that width.
    void fitSize(QSize designed);
};
