#pragma once

struct sqlite3;

// Jet's text semantics on an SQLite connection: the collation "JET" (Russian
// order, letter case ignored, Cyrillic included; declared on every text
// column of an imported catalogue, so that =, ORDER BY and DISTINCT use it)
// and like() replaced by Jet's LIKE (see JetLikePattern).
namespace JetText {

inline constexpr const char *collationName = "JET";

// Registers both on the connection. Returns an SQLite result code.
int registerOn(sqlite3 *db);

} // namespace JetText
