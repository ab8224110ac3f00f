#pragma once

#include <array>
#include <optional>

// The search types, in the order of the main window's selector. The number
// of a type is its place in that order and what the settings store keeps
// (SearchType; -1 for none). One table ties the selector, the panels and the
// stored number together.
enum class SearchType {
    Rubrics,
    Authors,
    Institutions,
    Years,
    DocumentTypes,
    Title,
    RegNumber,
    Favourites,
    FullText
};

struct SearchTypeInfo
{
    SearchType type;
    const char *caption;  // the selector's item, UTF-8
    const char *iconName; // the icon's resource name, without ".svg"
};

inline constexpr std::array<SearchTypeInfo, 9> SearchTypes{{
    {SearchType::Rubrics, "По рубрикам ГСНТИ", "search-rubrics"},
    {SearchType::Authors, "По авторам", "search-authors"},
    {SearchType::Institutions, "По учреждениям", "search-institutions"},
    {SearchType::Years, "По году издания", "search-year"},
    {SearchType::DocumentTypes, "По типу документа", "search-doctype"},
    {SearchType::Title, "По названию", "search-title"},
    {SearchType::RegNumber, "По регистрационному номеру", "search-regnumber"},
    {SearchType::Favourites, "Избранное", "search-favourites"},
    {SearchType::FullText, "Полный текст", "search-fulltext"},
}};

constexpr int searchTypeNumber(SearchType type)
{
    for (int number = 0; number < int(SearchTypes.size()); ++number)
        if (SearchTypes[number].type == type)
            return number;
    return -1;
}

// The type of a selector index or stored number; nothing outside the table.
constexpr std::optional<SearchType> searchTypeOfNumber(int number)
{
    if (number < 0 || number >= int(SearchTypes.size()))
        return std::nullopt;
    return SearchTypes[number].type;
}
