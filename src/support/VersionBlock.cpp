/*
 * Parses a version block once, in the constructor, into a tree of nodes that own copies of their
 * values, and answers the queries from that tree. find walks it by path, value copies out what it
 * finds, and text decodes that value as UTF-16. When the root cannot be parsed or has another key,
 * m_root stays empty and each lookup returns nothing. The two fixed-block functions work on bytes
 * alone and need no tree.
 */
#include "support/VersionBlock.h"

#include <QtEndian>

namespace {

// Real blocks nest four deep (root, StringFileInfo, table, string).
constexpr int MaxDepth = 8;
constexpr qsizetype HeaderSize = 6;

// Rounds up to a multiple of 4: 38 becomes 41 and then 40, while 40 stays 40.
qsizetype align4(qsizetype offset)
{
    return (offset + 3) & ~qsizetype(3);
}

// Does no range check: the caller must know that two bytes are there. Joining single bytes works
// at odd offsets and on any host byte order.
quint16 word(const QByteArray &data, qsizetype offset)
{
    const auto *bytes = reinterpret_cast<const uchar *>(data.constData()) + offset;
    return quint16(bytes[0] | bytes[1] << 8);
}

} // namespace

VersionBlock::VersionBlock(const QByteArray &data)
{
    m_root = parseNode(data, 0, data.size(), 0);
    if (m_root && m_root->key.compare(QLatin1String("VS_VERSION_INFO"), Qt::CaseInsensitive) != 0)
        m_root.reset();
}

// Each node: wLength, wValueLength, wType, the key as UTF-16 with its zero,
// padding to 4 bytes, the value (wValueLength bytes, or characters for a
// text node), padding, then the children up to wLength. Offsets are aligned
// relative to the start of the block.
std::optional<VersionBlock::Node> VersionBlock::parseNode(const QByteArray &data, qsizetype start, qsizetype limit, int depth)
{
    if (depth > MaxDepth || start + HeaderSize > limit)
        return std::nullopt;
    const qsizetype length = word(data, start);
    const qsizetype valueLength = word(data, start + 2);
    const quint16 type = word(data, start + 4);
    const qsizetype end = start + length;
    // A node must lie within its parent's range, which keeps the reads below inside the data. The
    // minimum length also makes the child loop advance; a length of 0 would leave it on the same
    // offset.
    if (length < HeaderSize || end > limit)
        return std::nullopt;

    Node node;
    node.isText = type == 1;
    qsizetype offset = start + HeaderSize;
    for (;; offset += 2) {
        if (offset + 2 > end)
            return std::nullopt; // the key has no terminating zero
        const char16_t ch = word(data, offset);
        if (ch == 0)
            break;
        node.key.append(QChar(ch));
    }
    // For the root, the 15-character key ends with its zero at offset 36, so the value starts at
    // align4(38) = 40; 52 bytes of value then end at 92. A value said to reach past the node is
    // cut at its end.
    const qsizetype valueStart = qMin(align4(offset + 2), end);
    const qsizetype valueEnd = qMin(valueStart + (node.isText ? 2 * valueLength : valueLength), end);
    node.value = data.mid(valueStart, valueEnd - valueStart);

    for (qsizetype child = align4(valueEnd); child + HeaderSize <= end;) {
        std::optional<Node> parsed = parseNode(data, child, end, depth + 1);
        // A child that cannot be parsed ends the list; the node keeps the children read before it.
        if (!parsed)
            break;
        child = align4(child + word(data, child));
        node.children.append(std::move(*parsed));
    }
    return node;
}

const VersionBlock::Node *VersionBlock::find(const QString &path) const
{
    if (!m_root)
        return nullptr;
    const Node *node = &*m_root;
    // The path "\" has no non-empty part, so the loop is skipped and the root itself is returned.
    // Among children with equal keys the first one wins.
    for (const QString &part : path.split(QLatin1Char('\\'), Qt::SkipEmptyParts)) {
        const Node *next = nullptr;
        for (const Node &child : node->children) {
            if (child.key.compare(part, Qt::CaseInsensitive) == 0) {
                next = &child;
                break;
            }
        }
        if (!next)
            return nullptr;
        node = next;
    }
    return node;
}

std::optional<QByteArray> VersionBlock::value(const QString &path) const
{
    if (const Node *node = find(path))
        return node->value;
    return std::nullopt;
}

std::optional<QString> VersionBlock::text(const QString &path) const
{
    const std::optional<QByteArray> raw = value(path);
    if (!raw)
        return std::nullopt;
    QString result;
    // Without a terminating zero the whole value is taken; an odd last byte is ignored.
    for (qsizetype offset = 0; offset + 2 <= raw->size(); offset += 2) {
        const char16_t ch = word(*raw, offset);
        if (ch == 0)
            break;
        result.append(QChar(ch));
    }
    return result;
}

// The conversions below treat the structure as 13 consecutive 32-bit fields, so padding or another
// field would break them.
static_assert(sizeof(VS_FIXEDFILEINFO) == 13 * sizeof(quint32));

std::optional<VS_FIXEDFILEINFO> VersionBlock::fixedFileInfo(const std::optional<QByteArray> &raw)
{
    if (!raw || raw->size() < qsizetype(sizeof(VS_FIXEDFILEINFO)))
        return std::nullopt;
    VS_FIXEDFILEINFO info;
    // Extra bytes after the 13 fields are ignored. The signature is compared only after
    // conversion, when it is in host byte order.
    qFromLittleEndian<quint32>(raw->constData(), 13, &info);
    if (info.dwSignature != VS_FFI_SIGNATURE)
        return std::nullopt;
    return info;
}

QByteArray VersionBlock::bytesOf(const VS_FIXEDFILEINFO &info)
{
    QByteArray bytes(sizeof info, Qt::Uninitialized);
    qToLittleEndian<quint32>(&info, 13, bytes.data());
    return bytes;
}
