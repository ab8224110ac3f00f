#pragma once

// The benchmarks' documents. writeRussianPdf: A4 pages of Russian text,
// each with its number and a black band at the top (only a rendered page
// shows it).

#include <QFont>
#include <QPainter>
#include <QPdfWriter>
#include <QString>

// A4 at 150 dpi with DejaVu Sans, the face every benchmark document uses.
struct A4PdfPainter
{
    A4PdfPainter(const QString &path, int pointSize)
        : writer(path)
    {
        writer.setPageSize(QPageSize(QPageSize::A4));
        writer.setResolution(150);
        painter.begin(&writer);
        QFont font(QStringLiteral("DejaVu Sans"));
        font.setPointSize(pointSize);
        painter.setFont(font);
    }
    QSize area() { return writer.pageLayout().paintRectPixels(150).size(); }

    QPdfWriter writer;
    QPainter painter;
};

inline bool writeRussianPdf(const QString &path, int pages)
{
    const QString line = QStringLiteral("Методические рекомендации по профилактике заболеваний органов дыхания у детей");
    A4PdfPainter pdf(path, 11);
    const QSize area = pdf.area();
    for (int page = 1; page <= pages; ++page) {
        if (page > 1)
            pdf.writer.newPage();
        pdf.painter.fillRect(QRect(0, 0, area.width(), 40), Qt::black);
        pdf.painter.drawText(QPoint(20, 90), QStringLiteral("Страница %1 из %2").arg(page).arg(pages));
        for (int row = 0; row < 40; ++row)
            pdf.painter.drawText(QPoint(20, 130 + row * 38), QStringLiteral("%1. %2").arg(row + 1).arg(line));
    }
    return pdf.painter.end();
}
