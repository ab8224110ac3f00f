/*
 * Loads names and bcrypt hashes once, then checks Authorization headers against them. The
 * constructor either fills m_hashes with at least one entry or throws, and nothing changes that
 * table afterwards, so accepts() reads it without a lock. Only m_checked changes later; m_mutex
 * guards it, and the slow bcrypt runs between the two locked sections so that other threads need
 * not wait for it.
 */
#include "server/PasswordFile.h"

#include <QCryptographicHash>
#include <QFile>
#include <QMutexLocker>

#include <crypt.h>

#include <stdexcept>

namespace {

// Answers remembered at most; a client trying passwords cannot make the table grow beyond it.
constexpr int MaxRemembered = 1024;

bool isBcrypt(const QByteArray &hash)
{
    // A bcrypt string has 60 characters: a 4-character prefix, 2 cost digits, a $, 22 of salt and
    // 31 of hash.
    return hash.size() == 60 && (hash.startsWith("$2y$") || hash.startsWith("$2b$") || hash.startsWith("$2a$"));
}

bool sameBytes(const QByteArray &a, const QByteArray &b)
{
    if (a.size() != b.size())
        return false;
    // Collects the differing bits of all bytes instead of stopping at the first difference, so the
    // time taken does not show how many leading bytes match.
    unsigned char difference = 0;
    for (qsizetype i = 0; i < a.size(); ++i)
        difference |= static_cast<unsigned char>(a[i] ^ b[i]);
    return difference == 0;
}

} // namespace

PasswordFile::PasswordFile(const QString &path)
{
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly))
        throw std::runtime_error(QStringLiteral("Не удалось прочитать файл паролей %1: %2")
                                     .arg(path, file.errorString())
                                     .toStdString());
    int lineNumber = 0;
    while (!file.atEnd()) {
        ++lineNumber;
        const QByteArray line = file.readLine(4096).trimmed();
        if (line.isEmpty() || line.startsWith('#'))
            continue;
        const qsizetype colon = line.indexOf(':');
        const QByteArray hash = colon < 0 ? QByteArray() : line.mid(colon + 1);
        // A line without a colon leaves hash empty, which isBcrypt() refuses; a colon at the start
        // means an empty name. Text after a second colon counts as part of hash and breaks its
        // length.
        if (colon <= 0 || !isBcrypt(hash))
            throw std::runtime_error(QStringLiteral("Файл паролей %1, строка %2: нужна запись «имя:хеш bcrypt» "
                                                    "(htpasswd -B).")
                                         .arg(path)
                                         .arg(lineNumber)
                                         .toStdString());
        // For a name listed twice the later line wins.
        m_hashes.insert(line.left(colon), hash);
    }
    if (m_hashes.isEmpty())
        throw std::runtime_error(QStringLiteral("В файле паролей %1 нет ни одного пользователя.").arg(path).toStdString());
}

bool PasswordFile::accepts(const QByteArray &authorization) const
{
    if (!authorization.startsWith("Basic ") || authorization.size() > 1024)
        return false;
    const QByteArray digest = QCryptographicHash::hash(authorization, QCryptographicHash::Sha256);
    {
        QMutexLocker lock(&m_mutex);
        if (const auto known = m_checked.constFind(digest); known != m_checked.cend())
            return *known;
    }
    const auto decoded = QByteArray::fromBase64Encoding(authorization.mid(6).trimmed(),
                                                        QByteArray::AbortOnBase64DecodingErrors);
    bool accepted = false;
    if (decoded) {
        const qsizetype colon = decoded.decoded.indexOf(':');
        const QByteArray name = decoded.decoded.left(colon);
        const QByteArray password = decoded.decoded.mid(colon + 1);
        const auto hash = m_hashes.constFind(name);
        // crypt_r() reads the password only up to a zero byte, so one holding such a byte would be
        // compared by its beginning alone.
        if (colon > 0 && hash != m_hashes.cend() && !password.contains('\0')) {
            crypt_data data{};
            // The stored hash doubles as the setting: crypt_r() takes cost and salt from it, and
            // the right password gives the same string back.
            const char *result = crypt_r(password.constData(), hash->constData(), &data);
            accepted = result && sameBytes(QByteArray(result), *hash);
        }
    }
    QMutexLocker lock(&m_mutex);
    // A full table is emptied whole, after which each header costs one bcrypt again. Refusals are
    // remembered as well.
    if (m_checked.size() >= MaxRemembered)
        m_checked.clear();
    m_checked.insert(digest, accepted);
    return accepted;
}
