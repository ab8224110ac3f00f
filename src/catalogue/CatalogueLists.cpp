/*
 * Builds the SELECT statements for the choice lists; the ByCode and ByName variants append an
 * ORDER BY to the plain statement, so both forms return the same columns and rows.
 */
#include "catalogue/CatalogueLists.h"

namespace CatalogueLists {

QString rubricsSql()
{
    return QStringLiteral("SELECT * FROM Rubrica");
}

QString authorsSql()
{
    return QStringLiteral("SELECT * FROM Author");
}

QString institutionsSql()
{
    return QStringLiteral("SELECT * FROM Institution");
}

QString yearsSql()
{
    return QStringLiteral("SELECT DISTINCT YEAR FROM Book ORDER BY YEAR");
}

QString typesSql()
{
    return QStringLiteral("SELECT DISTINCT TYPE FROM Book ORDER BY TYPE");
}

QString rubricsByCodeSql()
{
    return rubricsSql() + QStringLiteral(" ORDER BY Code1, Code2, Code3");
}

QString authorsByNameSql()
{
    // JET must be registered as a collation on the connection, or SQLite refuses to prepare the
    // statement.
    return authorsSql() + QStringLiteral(" ORDER BY Name COLLATE JET, Initials COLLATE JET, Author_Id");
}

QString institutionsByNameSql()
{
    return institutionsSql() + QStringLiteral(" ORDER BY Name COLLATE JET, Inst_Id");
}

} // namespace CatalogueLists
