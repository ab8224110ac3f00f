#pragma once

#include "TestEnvironment.h"

#include "viewer/DocumentViewer.h"
#include "viewer/ViewerControl.h"

#include <QTemporaryDir>
#include <QTest>

#include <chrono>
#include <memory>

// One viewer at a time, shown on its own, with a folder for the test's
// documents and settings of its own (the viewer stores where documents
// were left and its side pane there). start() in a test's init, end() in
// its cleanup.
class ViewerSession
{
public:
    bool start()
    {
        m_dir = std::make_unique<QTemporaryDir>();
        return m_dir->isValid();
    }
    void end()
    {
        m_viewer.reset();
        m_dir.reset();
    }

    QString file(const QString &name) const { return m_dir->filePath(name); }

    // A new run of the viewer: the one before ends first, storing its settings.
    DocumentViewer &show(QSize size)
    {
        m_viewer.reset();
        m_viewer = std::make_unique<DocumentViewer>(nullptr);
        // Ample for a good test document; a hanging one is given up soon.
        m_viewer->probe().setTimeLimit(std::chrono::milliseconds(3000));
        ViewerControl *control = m_viewer->control();
        control->resize(size);
        control->show();
        if (!QTest::qWaitForWindowExposed(control))
            qWarning("the viewer's control was not exposed");
        return *m_viewer;
    }

private:
    ScopedSettings m_settings;
    std::unique_ptr<QTemporaryDir> m_dir;
    std::unique_ptr<DocumentViewer> m_viewer;
};
