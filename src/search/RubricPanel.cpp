/*
 * Describes the rubric list to ListPanel, then turns a row's three codes into its shown text and
 * its book query.
 */
#include "search/RubricPanel.h"

#include "catalogue/CatalogueLists.h"

#include "search/ListTexts.h"

namespace {

// These are indexes into the field names given to the constructor, so both must keep the same
// order.
enum Field {
    Code1,
    Code2,
    Code3,
    Name
};

QString twoDigits(qint64 code)
{
    // Pads but never cuts: 1 gives "01", while 100 stays "100".
    return QStringLiteral("%1").arg(code, 2, 10, QLatin1Char('0'));
}

} // namespace

RubricPanel::RubricPanel(SearchPanelHost &host, QWidget *parent)
    : ListPanel(host,
                {QStringLiteral("Рубрики ГСНТИ"), CatalogueLists::rubricsSql(), {QStringLiteral("Code1"), QStringLiteral("Code2"), QStringLiteral("Code3"), QStringLiteral("Name")}, {Code1, Code2, Code3}, false},
                parent)
{
    setObjectName(QStringLiteral("frmRubr"));
}

QString RubricPanel::fullRubric(qint64 code1, qint64 code2, qint64 code3, const QString &name)
{
    // With two-digit codes the prefix takes 10 characters, leaving 246 of the 256 for the name.
    return cutToFieldSize(twoDigits(code1) + QLatin1Char('.') + twoDigits(code2) + QLatin1Char('.')
                          + twoDigits(code3) + QStringLiteral(". ") + name);
}

QString RubricPanel::shownText(const ListRecord &record) const
{
    return fullRubric(record.integer(Code1), record.integer(Code2), record.integer(Code3), record.text(Name));
}

BookQuery RubricPanel::searchQuery(const ListRecord &record) const
{
    return BookQuery::rubric(record.integer(Code1), record.integer(Code2), record.integer(Code3));
}
