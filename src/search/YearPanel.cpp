#include "search/YearPanel.h"

namespace {
enum Field {
    YEAR
};
} // namespace

YearPanel::YearPanel(SearchPanelHost &host, QWidget *parent)
    : ListPanel(host,
                {QStringLiteral("Годы"), QStringLiteral("SELECT DISTINCT YEAR FROM Book ORDER BY YEAR"), {QStringLiteral("YEAR")}, {YEAR}, false},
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

BookQuery YearPanel::searchQuery(const ListRecord &record) const
{
    return BookQuery::year(record.integer(YEAR));
}
