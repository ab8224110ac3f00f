#pragma once

#include <array>

// The tables the program queries. A catalogue holds each of them (its name
// in any letter case), read whole; without one it is refused.
inline constexpr std::array<const char *, 7> catalogueTables{
    "Book", "Rubrica", "Author", "Institution", "Book_Rubrica", "Book_Author", "Book_Institution"};
