#pragma once

#include <QString>

// The product's and the maker's fixed texts, shared by the About box and the
// version resource that the build embeds in the program.
namespace ProductInfo {

inline const QString Title = QStringLiteral("Фолиоскоп");
inline const QString Description = QStringLiteral("Фолиоскоп: каталог инструктивно-методических документов");
inline const QString CompanyName = QStringLiteral("Вантор");
inline const QString Copyright = QStringLiteral("© 2004–2007 Вантор. Все права защищены.");
inline const QString MakerName = QStringLiteral("ООО «Вантор»");
inline const QString MakerAddress = QStringLiteral("101000, Тарвения, г. Верен, ул. Садовая, д. 12");
inline const QString InternalName = QStringLiteral("folioscope");

// The translation of the program's own version resource: Russian, code page 1251.
inline constexpr quint16 LanguageId = 1049;
inline constexpr quint16 CodePage = 1251;

} // namespace ProductInfo
