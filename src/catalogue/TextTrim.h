#pragma once

#include <QString>

// Trimming as the catalogue's texts need it: every leading and trailing
// character whose code is 32 or lower goes (blanks and control characters);
// the no-break space stays.
inline QString trimBlanksAndControls(const QString &text)
{
    qsizetype begin = 0;
    qsizetype end = text.size();
    while (begin < end && text.at(begin).unicode() <= 32)
        ++begin;
    while (end > begin && text.at(end - 1).unicode() <= 32)
        --end;
    return text.mid(begin, end - begin);
}
