#pragma once

#include "support/FileVersionInfo.h"

// The system's locale data for a Windows language identifier (ICU maps the
// identifier to a locale): the language's name in Russian, the program's
// language, and its three-letter abbreviation.
namespace LanguageNames {

inline const QString UnknownLanguage = QStringLiteral("<неизвестен>");

// A translation value as a file stores it: language in the low half,
// code page in the high half.
Language describe(quint32 translation);

} // namespace LanguageNames
