#pragma once

#include <QString>

#include <stdexcept>

// Any failure of the catalogue: a file that cannot be opened or imported,
// a statement that does not compile or fails while it runs.
class CatalogueError : public std::runtime_error
{
public:
    explicit CatalogueError(const QString &message)
        : std::runtime_error(message.toStdString()), m_message(message) {}
    QString message() const { return m_message; }

private:
    QString m_message;
};
