#include "search/TypePanel.h"

#include "catalogue/CatalogueLists.h"
#include "catalogue/DocumentTypes.h"

namespace {
enum Field {
    TYPE
};
} // namespace

TypePanel::TypePanel(SearchPanelHost &host, QWidget *parent)
    : ListPanel(host,
                {QStringLiteral("Типы документов"), CatalogueLists::typesSql(), {QStringLiteral("TYPE")}, {TYPE}, false},
                parent)
{
    setObjectName(QStringLiteral("frmType"));
}

QString TypePanel::shownText(const ListRecord &record) const
{
    return documentTypeName(record.value(TYPE));
}

BookQuery TypePanel::searchQuery(const ListRecord &record) const
{
    // The stored code, not the name shown; a missing code searches for the empty one.
    return BookQuery::type(record.text(TYPE));
}
