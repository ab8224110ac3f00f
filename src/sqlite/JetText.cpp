#include "sqlite/JetText.h"

#include "sqlite/JetLikePattern.h"

#include <sqlite3.h>
#include <unicode/ucol.h>

#include <cstring>
#include <string_view>

namespace {

int compareText(void *collator, int leftSize, const void *left, int rightSize, const void *right)
{
    // The same bytes are the same text: DISTINCT and GROUP BY over a column
    // of a few values compare equal texts most of the time.
    if (leftSize == rightSize && std::memcmp(left, right, static_cast<size_t>(leftSize)) == 0)
        return 0;
    UErrorCode status = U_ZERO_ERROR;
    const UCollationResult result = ucol_strcollUTF8(static_cast<UCollator *>(collator),
                                                     static_cast<const char *>(left), leftSize, static_cast<const char *>(right), rightSize, &status);
    if (U_FAILURE(status)) {
        // Not expected for UTF-8 input; keep a total order all the same.
        const std::string_view a(static_cast<const char *>(left), static_cast<size_t>(leftSize));
        const std::string_view b(static_cast<const char *>(right), static_cast<size_t>(rightSize));
        return a.compare(b);
    }
    return static_cast<int>(result);
}

void closeCollator(void *collator)
{
    ucol_close(static_cast<UCollator *>(collator));
}

std::string_view textOf(sqlite3_value *value)
{
    const auto *text = reinterpret_cast<const char *>(sqlite3_value_text(value));
    return {text ? text : "", static_cast<size_t>(sqlite3_value_bytes(value))};
}

void deletePattern(void *pattern)
{
    delete static_cast<JetLikePattern *>(pattern);
}

// like(pattern, text): SQLite's form of "text LIKE pattern".
void like(sqlite3_context *context, int argc, sqlite3_value **argv)
{
    if (argc != 2) {
        sqlite3_result_error(context, "LIKE takes no ESCAPE clause", -1);
        return;
    }
    if (sqlite3_value_type(argv[0]) == SQLITE_NULL || sqlite3_value_type(argv[1]) == SQLITE_NULL) {
        sqlite3_result_null(context);
        return;
    }
    // A constant pattern is compiled once per statement and kept with it.
    if (const auto *cached = static_cast<const JetLikePattern *>(sqlite3_get_auxdata(context, 0))) {
        sqlite3_result_int(context, cached->matches(textOf(argv[1])) ? 1 : 0);
        return;
    }
    auto *pattern = new JetLikePattern(textOf(argv[0]));
    sqlite3_result_int(context, pattern->matches(textOf(argv[1])) ? 1 : 0);
    sqlite3_set_auxdata(context, 0, pattern, deletePattern);
}

} // namespace

namespace JetText {

int registerOn(sqlite3 *db)
{
    UErrorCode status = U_ZERO_ERROR;
    UCollator *collator = ucol_open("ru", &status);
    if (U_FAILURE(status))
        return SQLITE_ERROR;
    // Secondary strength: letters and accents count, letter case does not.
    ucol_setStrength(collator, UCOL_SECONDARY);
    // Russian rules, but Latin before Cyrillic as Jet sorts (ICU's "ru"
    // would put Cyrillic first).
    ucol_setReorderCodes(collator, nullptr, 0, &status);
    if (U_FAILURE(status)) {
        ucol_close(collator);
        return SQLITE_ERROR;
    }
    int rc = sqlite3_create_collation_v2(db, collationName, SQLITE_UTF8, collator, compareText, closeCollator);
    if (rc != SQLITE_OK) {
        ucol_close(collator);
        return rc;
    }
    for (int argc : {2, 3}) {
        rc = sqlite3_create_function(db, "like", argc, SQLITE_UTF8 | SQLITE_DETERMINISTIC, nullptr, like, nullptr, nullptr);
        if (rc != SQLITE_OK)
            return rc;
    }
    return SQLITE_OK;
}

} // namespace JetText
