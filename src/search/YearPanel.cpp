/*
 * Fills a ListPanel with the catalogue's years, labels each row and turns it into the search for
 * its year.
 */
#include "search/YearPanel.h"

#include "catalogue/CatalogueLists.h"

namespace {
// The place of the year in the column list given to ListPanel; both row methods read the record by
// it.
enum Field {
    YEAR
};
} // namespace

YearPanel::YearPanel(SearchPanelHost &host, QWidget *parent)
    : ListPanel(host,
                {QStringLiteral("Годы"), CatalogueLists::yearsSql(), {QStringLiteral("YEAR")}, {YEAR}, false},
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
