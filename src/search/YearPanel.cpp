#include "search/YearPanel.h"

namespace {
enum Field { YEAR };
} // namespace

YearPanel::YearPanel(SearchPanelHost &host, QWidget *parent)
    : ListPanel(host,
                {QStringLiteral("Годы"), QStringLiteral("SELECT DISTINCT YEAR FROM Book ORDER BY YEAR"),
                 {QStringLiteral("YEAR")}, {YEAR}, false},
                parent)
{
    setObjectName(QStringLiteral("frmYear"));
}

QString YearPanel::shownText(const ListRecord &record) const
{
    // A missing year shows " год" alone.
    const QVariant year = record.value(YEAR);
    return (year.isNull() ? QString() : QString::number(year.toLongLong())) + QStringLiteral(" год");
}

QString YearPanel::searchSql(const ListRecord &record) const
{
    return QStringLiteral("SELECT b.* FROM Book b WHERE b.Year=%1").arg(record.integer(YEAR));
}
