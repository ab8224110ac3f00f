#pragma once

#include "viewer/SuperPDF.h"

#include <QSignalSpy>
#include <QTest>

// Opens a file in the viewer and waits until it is shown or its failure is
// (the probe in the helper comes first); false when that takes too long.
inline bool openAndWait(TSuperPDF &viewer, const QString &path, int timeoutMs = 10000)
{
    QSignalSpy finished(&viewer, &TSuperPDF::openFinished);
    viewer.LoadFile(path);
    return !finished.isEmpty() || finished.wait(timeoutMs);
}
