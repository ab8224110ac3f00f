/*
 * Turns texts into byte keys through an ICU collator set up once in the constructor, so that
 * sorting a list needs only byte comparisons. The constructor throws if the collator cannot be
 * opened or its script order set.
 */
#include "search/ListCollator.h"

#include <unicode/ucol.h>

#include <stdexcept>

void ListCollator::Close::operator()(UCollator *collator) const
{
    ucol_close(collator);
}

ListCollator::ListCollator()
{
    // ICU calls do nothing when handed a failed status, so it must start as a success.
    UErrorCode status = U_ZERO_ERROR;
    m_collator.reset(ucol_open("ru", &status));
    if (U_FAILURE(status))
        throw std::runtime_error("Правила сортировки русского текста недоступны (ICU)");
    // Letters and accents count, letter case does not.
    ucol_setStrength(m_collator.get(), UCOL_SECONDARY);
    // "ru" alone would put Cyrillic before Latin.
    ucol_setReorderCodes(m_collator.get(), nullptr, 0, &status);
    if (U_FAILURE(status))
        throw std::runtime_error("Не удалось настроить правила сортировки русского текста (ICU)");
}

ListCollator::~ListCollator() = default;

QByteArray ListCollator::sortKey(const QString &text) const
{
    const auto *chars = reinterpret_cast<const UChar *>(text.utf16());
    const auto length = static_cast<int32_t>(text.size());
    QByteArray key(64, Qt::Uninitialized);
    int32_t needed = ucol_getSortKey(m_collator.get(), chars, length,
                                     reinterpret_cast<uint8_t *>(key.data()), static_cast<int32_t>(key.size()));
    // ICU returns the full length even when the buffer is too small: for 90 the buffer grows from
    // 64 and the key is made again, leaving 89 bytes once the final zero is cut.
    if (needed > key.size()) {
        key.resize(needed);
        needed = ucol_getSortKey(m_collator.get(), chars, length,
                                 reinterpret_cast<uint8_t *>(key.data()), static_cast<int32_t>(key.size()));
    }
    // The key ends with a zero byte, which plain comparison need not see.
    key.truncate(needed > 0 ? needed - 1 : 0);
    return key;
}
