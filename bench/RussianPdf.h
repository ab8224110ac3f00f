#pragma once

// The benchmarks' document: A4 pages of Russian text, each with its number
// and a black band at the top (only a rendered page shows it).

#include <QFont>
#include <QPainter>
#include <QPdfWriter>
#include <QString>

inline bool writeRussianPdf(const QString &path, int pages)
{
    const QString line = QStringLiteral("Методические рекомендации по профилактике заболеваний органов дыхания у детей");
    QPdfWriter writer(path);
    writer.setPageSize(QPageSize(QPageSize::A4));
    writer.setResolution(150);
    QPainter painter(&writer);
    QFont font(QStringLiteral("DejaVu Sans"));
    font.setPointSize(11);
    painter.setFont(font);
    const QSize area = writer.pageLayout().paintRectPixels(150).size();
    for (int page = 1; page <= pages; ++page) {
        if (page > 1)
            writer.newPage();
        painter.fillRect(QRect(0, 0, area.width(), 40), Qt::black);
        painter.drawText(QPoint(20, 90), QStringLiteral("Страница %1 из %2").arg(page).arg(pages));
        for (int row = 0; row < 40; ++row)
            painter.drawText(QPoint(20, 130 + row * 38), QStringLiteral("%1. %2").arg(row + 1).arg(line));
    }
    return painter.end();
}
