#pragma once

#include <QString>

// The statements of the lists that searches are chosen from: the rubrics,
// the authors, the institutions, the years and the document types. The
// window's panels read them whole and sort the authors and institutions by
// their shown texts themselves; a reader without that sorting takes them
// in Jet's text order.
namespace CatalogueLists {

QString rubricsSql();
QString authorsSql();
QString institutionsSql();
QString yearsSql();
QString typesSql();

// The same rows in the order of their codes.
QString rubricsByCodeSql();
// The same rows in Jet's order of their names (then initials), equal names by number.
QString authorsByNameSql();
QString institutionsByNameSql();

} // namespace CatalogueLists
