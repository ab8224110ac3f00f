#pragma once

#include "viewer/DocumentViewer.h"

#include <QAbstractScrollArea>
#include <QScrollBar>
#include <QSignalSpy>
#include <QTest>

// Opens a file in the viewer and waits until it is shown or its failure is
// (the probe in the helper comes first); false when that takes too long.
inline bool openAndWait(DocumentViewer &viewer, const QString &path, int timeoutMs = 10000)
{
    QSignalSpy finished(&viewer, &DocumentViewer::openFinished);
    viewer.loadFile(path);
    return !finished.isEmpty() || finished.wait(timeoutMs);
}

// After a zoom the view only learns which page it shows when it scrolls:
// nudge it, so that the current page is the one really on screen.
inline int pageOnScreen(DocumentViewer &viewer)
{
    auto *view = qobject_cast<QAbstractScrollArea *>(viewer.backend().view());
    QScrollBar *bar = view->verticalScrollBar();
    const int value = bar->value();
    bar->setValue(value + 1);
    bar->setValue(value);
    return viewer.backend().currentPage();
}
