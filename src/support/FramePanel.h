#pragma once

#include <QWidget>

// A white panel with a 1-pixel black outline one pixel inside its edge:
// the visible border of a box that has no frame of its own.
class FramePanel : public QWidget
{
    Q_OBJECT

public:
    explicit FramePanel(QWidget *parent = nullptr);

protected:
    void paintEvent(QPaintEvent *event) override;
};
