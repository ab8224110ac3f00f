#pragma once

#include <QByteArray>
#include <QHash>
#include <QMutex>
#include <QString>

// HTTP basic authentication against a password file of bcrypt hashes, one
// "name:hash" a line, as `htpasswd -B` writes it. A hash of another kind is
// refused when the file is read. Answers already checked are remembered by
// a digest of the header (never the password), so that a reader's every
// request does not cost a bcrypt.
class PasswordFile
{
public:
    // Reads the file; throws std::runtime_error with a Russian message.
    explicit PasswordFile(const QString &path);

    // Whether an Authorization header's value names a user of the file with
    // the right password. Safe from any thread.
    bool accepts(const QByteArray &authorization) const;
    int users() const { return int(m_hashes.size()); }

private:
    QHash<QByteArray, QByteArray> m_hashes; // name -> hash
    mutable QMutex m_mutex;
    mutable QHash<QByteArray, bool> m_checked; // digest of the header -> accepted
};
