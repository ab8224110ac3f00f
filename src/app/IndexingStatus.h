#pragma once

#include "fulltext/FullTextIndexer.h"

#include <QObject>

class FullTextCatalogue;
class QLabel;
class QShortcut;
class QStatusBar;
class QToolButton;

// The full-text index's build in the status bar: «Индексирование: 120 из
// 1000 документов» with a button (and Esc) that stops it, then what the run
// came to, the files without text and those skipped named in the tool tip.
class IndexingStatus : public QObject
{
    Q_OBJECT

public:
    IndexingStatus(FullTextCatalogue &index, QStatusBar *bar);

    QLabel *text() const { return m_text; }
    QToolButton *stopButton() const { return m_stop; }

private:
    void progress(int done, int total);
    void finished(const FullTextIndexer::Summary &summary);

    FullTextCatalogue &m_index;
    QLabel *m_text;
    QToolButton *m_stop;
    QShortcut *m_escape;
};
