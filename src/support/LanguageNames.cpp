#include "support/LanguageNames.h"

#include <unicode/uloc.h>

#include <optional>
#include <string>

namespace LanguageNames {

namespace {

// The ICU locale of a Windows language identifier, if ICU knows one.
// Identifiers without a language of their own map to the root locale.
std::optional<std::string> localeOf(quint16 langId)
{
    char locale[ULOC_FULLNAME_CAPACITY] = {};
    UErrorCode status = U_ZERO_ERROR;
    const int32_t length = uloc_getLocaleForLCID(langId, locale, sizeof locale, &status);
    if (U_FAILURE(status) || status == U_STRING_NOT_TERMINATED_WARNING || length <= 0)
        return std::nullopt;
    char language[ULOC_LANG_CAPACITY] = {};
    status = U_ZERO_ERROR;
    uloc_getLanguage(locale, language, sizeof language, &status);
    if (U_FAILURE(status) || language[0] == '\0' || std::string(language) == "root")
        return std::nullopt;
    return std::string(locale);
}

QString displayName(const std::string &locale)
{
    UChar name[256];
    UErrorCode status = U_ZERO_ERROR;
    const int32_t length = uloc_getDisplayName(locale.c_str(), "ru", name, 256, &status);
    if (U_FAILURE(status) || length <= 0)
        return UnknownLanguage;
    QString text = QString::fromUtf16(name, qMin(length, 256));
    // A language named on its own is written with a capital, as the
    // system's language lists show it ("Русский (Россия)").
    text[0] = text[0].toUpper();
    return text;
}

} // namespace

Language describe(quint32 translation)
{
    Language language;
    language.LangID = quint16(translation & 0xFFFF);
    language.CodePage = quint16(translation >> 16);
    const std::optional<std::string> locale = localeOf(language.LangID);
    if (!locale) {
        language.DisplayName = UnknownLanguage;
        return language;
    }
    language.DisplayName = displayName(*locale);
    language.Abbreviation = QString::fromLatin1(uloc_getISO3Language(locale->c_str())).toUpper();
    return language;
}

} // namespace LanguageNames
