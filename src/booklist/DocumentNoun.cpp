/*
 * Tests the last two digits before the last one, so that 11 and 111 give "документов" while 21
 * gives "документ".
 */
#include "booklist/DocumentNoun.h"

QString DocumentNoun(int count)
{
    const int lastTwo = count % 100;
    if (lastTwo >= 11 && lastTwo <= 14)
        return QStringLiteral("документов");
    switch (count % 10) {
    case 1:
        return QStringLiteral("документ");
    case 2:
    case 3:
    case 4:
        return QStringLiteral("документа");
    default:
        return QStringLiteral("документов");
    }
}
