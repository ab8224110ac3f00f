/*
 * Supplies what ListPanel needs to list authors: the statement, the fields to keep, the text of a
 * row and the query a row runs. ListPanel does the reading, sorting and searching.
 */
#include "search/AuthorPanel.h"

#include "catalogue/CatalogueLists.h"

#include "search/ListTexts.h"

namespace {
// Stepen, Zvanie and Health_Key_Auth are read with the table and shown nowhere.
enum Field {
    // These are positions in the constructor's field list, so both must keep the same order.
    Author_Id,
    Name,
    Initials,
    Stepen,
    Zvanie,
    Health_Key_Auth
};
} // namespace

// The key field finds the current row again after a reconnect; the final true turns on sorting by
// collation keys.
AuthorPanel::AuthorPanel(SearchPanelHost &host, QWidget *parent)
    : ListPanel(host,
                {QStringLiteral("Авторы"), CatalogueLists::authorsSql(), {QStringLiteral("Author_Id"), QStringLiteral("Name"), QStringLiteral("Initials"), QStringLiteral("Stepen"), QStringLiteral("Zvanie"), QStringLiteral("Health_Key_Auth")}, {Author_Id}, true},
                parent)
{
    setObjectName(QStringLiteral("frmAuthors"));
}

QString AuthorPanel::fullInfo(const QString &name, const QString &initials)
{
    return cutToFieldSize(name + QChar(QChar::Nbsp) + initials);
}

QString AuthorPanel::shownText(const ListRecord &record) const
{
    return fullInfo(record.text(Name), record.text(Initials));
}

BookQuery AuthorPanel::searchQuery(const ListRecord &record) const
{
    return BookQuery::author(record.integer(Author_Id));
}
