/*
 * Supplies ListPanel with the institutions' statement, fields, row text and query, and leaves
 * reading, sorting and searching to it.
 */
#include "search/InstitutionPanel.h"

#include "catalogue/CatalogueLists.h"

namespace {
// Health_Key_Inst and Kind are read with the table and shown nowhere.
enum Field {
    // Record values are stored in the order of the constructor's field list, so a field added or
    // moved there must change here too.
    Inst_Id,
    Name,
    Health_Key_Inst,
    Kind
};
} // namespace

InstitutionPanel::InstitutionPanel(SearchPanelHost &host, QWidget *parent)
    : ListPanel(host,
                {QStringLiteral("Учреждения"), CatalogueLists::institutionsSql(), {QStringLiteral("Inst_Id"), QStringLiteral("Name"), QStringLiteral("Health_Key_Inst"), QStringLiteral("Kind")}, {Inst_Id}, true},
                parent)
{
    setObjectName(QStringLiteral("frmInst"));
}

QString InstitutionPanel::shownText(const ListRecord &record) const
{
    return record.text(Name);
}

BookQuery InstitutionPanel::searchQuery(const ListRecord &record) const
{
    return BookQuery::institution(record.integer(Inst_Id));
}
