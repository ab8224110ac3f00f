/*
 * Builds a version block in two steps: write arranges the content as a tree of nodes, and
 * writeNode then serializes it recursively into a single buffer. The layout is the one
 * VersionBlock parses, and the fixed part goes through its bytesOf. fixedFileInfo prepares that
 * part from a version number for the caller to put into the content.
 */
#include "support/VersionBlockWriter.h"

#include "support/VersionBlock.h"

#include <QtEndian>

namespace VersionBlockWriter {

namespace {

struct Node
{
    QString key;
    bool isText = false;
    QByteArray value;
    // Kept apart from value.size(), which for a text node is twice this number.
    quint16 valueLength = 0; // bytes, or characters for a text node
    QList<Node> children;
};

void appendWord(QByteArray &out, quint16 value)
{
    char bytes[2];
    qToLittleEndian(value, bytes);
    out.append(bytes, 2);
}

// Pads by the size of the whole buffer, so the block must begin at offset 0 of it.
void pad(QByteArray &out)
{
    while (out.size() % 4)
        out.append('\0');
}

QByteArray utf16z(const QString &text)
{
    QByteArray out;
    for (const QChar ch : text)
        appendWord(out, ch.unicode());
    appendWord(out, 0);
    return out;
}

// Offsets are aligned within the whole block, so a node is written in place.
void writeNode(QByteArray &out, const Node &node)
{
    const qsizetype start = out.size();
    appendWord(out, 0); // wLength, filled in below
    appendWord(out, node.valueLength);
    appendWord(out, node.isText ? 1 : 0);
    out.append(utf16z(node.key));
    pad(out);
    out.append(node.value);
    for (const Node &child : node.children) {
        pad(out);
        writeNode(out, child);
    }
    // The length is known only once the children are written. It includes the padding between them
    // but not the padding after this node, which the parent adds before the next child. The field
    // has 16 bits, so the whole block must stay below 65536 bytes.
    qToLittleEndian(quint16(out.size() - start), out.data() + start);
}

Node stringNode(const QString &key, const QString &text)
{
    // The count includes the terminating zero: "1.0" has valueLength 4 and a value of 8 bytes.
    Node node{key, true, utf16z(text), quint16(text.size() + 1), {}};
    return node;
}

} // namespace

QByteArray write(const VersionBlockContent &content)
{
    Node root{QStringLiteral("VS_VERSION_INFO"), false, {}, 0, {}};
    if (content.fixed) {
        root.value = VersionBlock::bytesOf(*content.fixed);
        root.valueLength = quint16(root.value.size());
    }
    if (!content.stringTables.isEmpty()) {
        Node stringFileInfo{QStringLiteral("StringFileInfo"), true, {}, 0, {}};
        for (const VersionBlockContent::StringTable &table : content.stringTables) {
            Node tableNode{table.key, true, {}, 0, {}};
            for (const auto &[name, text] : table.values)
                tableNode.children.append(stringNode(name, text));
            stringFileInfo.children.append(tableNode);
        }
        root.children.append(stringFileInfo);
    }
    // A list that is present but empty still writes a Translation node, with an empty value.
    if (content.translations) {
        Node translation{QStringLiteral("Translation"), false, {}, 0, {}};
        for (quint32 value : *content.translations) {
            char bytes[4];
            // The low word comes first in the block: language 1049 with code page 1251 is
            // 0x04E30419 and is stored as 19 04 E3 04.
            qToLittleEndian(value, bytes);
            translation.value.append(bytes, 4);
        }
        translation.valueLength = quint16(translation.value.size());
        Node varFileInfo{QStringLiteral("VarFileInfo"), true, {}, 0, {translation}};
        root.children.append(varFileInfo);
    }
    QByteArray out;
    writeNode(out, root);
    return out;
}

VS_FIXEDFILEINFO fixedFileInfo(const VersionNumber &version, quint32 fileFlags)
{
    VS_FIXEDFILEINFO info;
    info.dwSignature = VS_FFI_SIGNATURE;
    info.dwStrucVersion = 0x00010000;
    info.dwFileVersionMS = quint32(version.Major) << 16 | version.Minor;
    info.dwFileVersionLS = quint32(version.Release) << 16 | version.Build;
    info.dwProductVersionMS = info.dwFileVersionMS;
    info.dwProductVersionLS = info.dwFileVersionLS;
    info.dwFileFlagsMask = 0x3F;
    info.dwFileFlags = fileFlags;
    info.dwFileOS = 0;   // VOS_UNKNOWN
    info.dwFileType = 1; // VFT_APP
    return info;
}

} // namespace VersionBlockWriter
