#pragma once

#include <QString>

#include <atomic>
#include <optional>

class SqliteDatabase;

// Whether an SQLite copy of a catalogue is whole, as its import wrote it
// (importApplicationId, importRecordTable). Each answer is what is wrong,
// as a Russian phrase, or nothing when the copy passed.
namespace CatalogueCopyCheck {

// Whether the file starts as the import's copies do (an SQLite header with
// importApplicationId), whole or not. Reads 100 bytes; never blocks.
bool isImportedCopy(const QString &file);

// The file itself, before SQLite sees it: a regular file with an SQLite
// header of this program's, as long as the header says. Reads 100 bytes.
std::optional<QString> fileProblem(const QString &file);

// The open copy's tables and indexes against the import's record, and
// each table's rows against the number recorded. Reads the schema and the
// smallest b-tree of every table: milliseconds on a large catalogue.
std::optional<QString> recordProblem(SqliteDatabase &db);

// Every page of the open copy (SQLite's integrity check): reads the whole
// file. A `stop` set from another thread ends the check; only damage it
// found is told, never a check that could not end.
std::optional<QString> pageProblem(SqliteDatabase &db, const std::atomic<bool> *stop = nullptr);

} // namespace CatalogueCopyCheck
