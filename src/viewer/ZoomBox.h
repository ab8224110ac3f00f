#pragma once

#include <QComboBox>

// The viewer's zoom box, as screen readers are told of it: Qt names an
// editable combo box on Linux by its text, so they would say «200 %» with
// no word of what it is; this box gives its accessible name as its name and
// its text as its value.
class ZoomBox : public QComboBox
{
    Q_OBJECT

public:
    explicit ZoomBox(QWidget *parent);
};
