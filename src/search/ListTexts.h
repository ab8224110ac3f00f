#pragma once

#include <QString>

// The size of the list panels' calculated text fields.
inline constexpr int CalculatedFieldSize = 256;

// A calculated text as its field holds it: cut to the field's size, never
// inside a character.
inline QString cutToFieldSize(const QString &text)
{
    if (text.size() <= CalculatedFieldSize)
        return text;
    int size = CalculatedFieldSize;
    if (text.at(size - 1).isHighSurrogate())
        --size;
    return text.left(size);
}
