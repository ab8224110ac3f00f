#include "fulltext/IndexingProgress.h"

QString IndexingProgress(int done, int total)
{
    // After «из» the noun is genitive: singular after 1, 21, 31… (not 11), plural otherwise.
    const bool singular = total % 10 == 1 && total % 100 != 11;
    return QStringLiteral("Индексирование: %1 из %2 %3").arg(done).arg(total).arg(singular ? QStringLiteral("документа") : QStringLiteral("документов"));
}
