#pragma once

#include "support/FileVersionInfo.h"

#include <QByteArray>
#include <QList>
#include <QString>

#include <optional>

// A version-information block (VS_VERSIONINFO with its children) as the
// Windows version functions hold it, queried by paths such as "\",
// "\VarFileInfo\Translation" or "\StringFileInfo\041904e3\CompanyName".
// Keys match without regard to letter case, as VerQueryValue matches them.
// A malformed block answers no query.
class VersionBlock
{
public:
    explicit VersionBlock(const QByteArray &data);

    // The raw value of the node at `path`; nothing when there is no such node.
    std::optional<QByteArray> value(const QString &path) const;
    // The value of a text node up to its terminating zero.
    std::optional<QString> text(const QString &path) const;

    // The root's value as a fixed block: thirteen little-endian 32-bit
    // fields starting with the signature; nothing when it is short or
    // carries another signature.
    static std::optional<VS_FIXEDFILEINFO> fixedFileInfo(const std::optional<QByteArray> &raw);
    static QByteArray bytesOf(const VS_FIXEDFILEINFO &info);

private:
    struct Node
    {
        QString key;
        bool isText = false;
        QByteArray value;
        QList<Node> children;
    };

    static std::optional<Node> parseNode(const QByteArray &data, qsizetype start, qsizetype limit, int depth);
    const Node *find(const QString &path) const;

    std::optional<Node> m_root;
};
