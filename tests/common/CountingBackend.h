#pragma once

// The real Qt PDF engine of the viewer that counts the files it is asked to
// load, and a small PDF file for it to load: for the tests of showing a
// document.

#include "viewer/PdfBackend.h"

#include <QDir>
#include <QFileInfo>
#include <QPainter>
#include <QPdfWriter>
#include <QStringList>

class CountingBackend : public PdfBackend
{
public:
    explicit CountingBackend(QStringList *loads)
        : m_loads(loads) {}
    void load(const QString &path) override
    {
        m_loads->append(path);
        PdfBackend::load(path);
    }

private:
    QStringList *m_loads;
};

// A PDF file of `pages` pages, each saying «Страница N».
inline void writePdf(const QString &path, int pages = 2)
{
    QDir().mkpath(QFileInfo(path).absolutePath());
    QPdfWriter writer(path);
    QPainter painter(&writer);
    for (int page = 0; page < pages; ++page) {
        if (page > 0)
            writer.newPage();
        painter.drawText(100, 100, QStringLiteral("Страница %1").arg(page + 1));
    }
}
