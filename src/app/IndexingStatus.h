#pragma once

#include "fulltext/FullTextIndexer.h"

#include <QObject>

class FullTextCatalogue;
class QLabel;
class QStatusBar;
class QToolButton;

// The full-text index's build in the status bar: «Индексирование: 120 из
// 1000 документов» with a button that stops it (and then goes on with it),
// then what the run came to, the files without text and those skipped
// named in the tool tip. Esc stops
// it too, wherever the focus is in the window, unless the widget there uses
// Esc itself (the viewer's find bar closes) or a shortcut takes it (the
// loading of a long list stops first).
class IndexingStatus : public QObject
{
    Q_OBJECT

public:
    IndexingStatus(FullTextCatalogue &index, QStatusBar *bar);

    QLabel *text() const { return m_text; }
    // «Прервать» while the index is built, «Продолжить» after a stop.
    QToolButton *stopButton() const { return m_stop; }

protected:
    bool eventFilter(QObject *watched, QEvent *event) override;

private:
    void progress(int done, int total);
    void finished(const FullTextIndexer::Summary &summary);
    void stopClick();

    FullTextCatalogue &m_index;
    QLabel *m_text;
    QToolButton *m_stop;
};
