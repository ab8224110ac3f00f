#pragma once

#include <QTimer>
#include <QWidget>

// The searching animation of the update check: a magnifying glass that
// circles over a folder, frames 0 to StopFrame in a loop. Stopped, it rests
// on its first frame.
class FolderAnimation : public QWidget
{
    Q_OBJECT

public:
    static constexpr int StopFrame = 29;
    static constexpr int FrameIntervalMs = 50;

    explicit FolderAnimation(QWidget *parent = nullptr);

    void play(); // from the start
    void stop();
    bool isPlaying() const { return m_timer.isActive(); }
    int frame() const { return m_frame; }

protected:
    void paintEvent(QPaintEvent *event) override;

private:
    QTimer m_timer;
    int m_frame = 0;
};
