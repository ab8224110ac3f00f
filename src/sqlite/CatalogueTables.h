#pragma once

#include <array>

// The tables the program queries. A catalogue holds each of them (its name
// in any letter case), read whole; without one it is refused.
inline constexpr std::array<const char *, 7> catalogueTables{
    "Book", "Rubrica", "Author", "Institution", "Book_Rubrica", "Book_Author", "Book_Institution"};

// The columns the program looks rows up by, a few rows at a time, many
// times over: the import indexes these and no others. An index costs a
// B-tree insert for every row of its table; a search by author, institution
// or rubric runs once and reads its link table through in less time than
// that index would cost the import.
struct CatalogueIndex
{
    const char *table;
    const char *column;
};
inline constexpr std::array<CatalogueIndex, 6> catalogueIndexes{{
    {"Book", "Book_ID"},             // the documents a search's link rows name
    {"Book", "Year"},                // the years and the search by year
    {"Author", "Author_Id"},         // the authors of each document shown
    {"Institution", "Inst_Id"},      // the institutions of each document shown
    {"Book_Author", "Book_Id"},      // the same
    {"Book_Institution", "Book_Id"}, // the same
}};

// The import helper's second file, beside its target while it runs (the
// tables without memo or OLE columns, written on a thread of their own and
// copied into the target at the end). The helper removes it; the program
// does too, for a helper that was ended before it could.
inline constexpr char shortRowsFileSuffix[] = "-short.part";

// What the import writes into every copy it makes, so that a copy can be
// told from any other SQLite file and checked before it is used: the
// header's application id, and a table of what the import wrote, one row
// per table and index (its name, the SQL that made it, a table's row
// count). Jet allows no "." in a name, so no catalogue table is called so.
inline constexpr int importApplicationId = 0x466f6c69; // "Foli"
inline constexpr char importRecordTable[] = "folioscope.import";
