/*
 * Cuts the version block out of a PE or ELF image by walking the file's own headers. fromFile maps
 * the file and picks the format by its first two bytes; the format functions work on bytes alone.
 * Reads go through ImageReader, so a truncated or malformed image gives an empty result instead of
 * a read past its end. For PE, the section table has to be loaded before a virtual address can
 * become a file offset; for ELF, the table of section names has to be found before sections can be
 * told apart.
 */
#include "support/VersionInfoLocator.h"

#include <QFile>
#include <QtEndian>

#include <vector>

namespace VersionInfoLocator {

namespace {

// Bounds-checked little- or big-endian reads: every offset in these formats
// comes from the file itself.
class ImageReader
{
public:
    explicit ImageReader(const QByteArray &image, bool bigEndian = false)
        : m_image(image), m_bigEndian(bigEndian) {}

    bool has(quint64 offset, quint64 length) const
    {
        const auto size = quint64(m_image.size());
        // Subtracting avoids the overflow that offset + length could have with 64-bit values from
        // the file. In a 100-byte image, offset 98 with length 4 fails because only 2 bytes are
        // left, while offset 100 with length 0 passes.
        return offset <= size && length <= size - offset;
    }

    template <typename T>
    std::optional<T> read(quint64 offset) const
    {
        if (!has(offset, sizeof(T)))
            return std::nullopt;
        const char *at = m_image.constData() + offset;
        // Both conversions accept an unaligned pointer, so the offset needs no alignment.
        return m_bigEndian ? qFromBigEndian<T>(at) : qFromLittleEndian<T>(at);
    }

    std::optional<QByteArray> bytes(quint64 offset, quint64 length) const
    {
        if (!has(offset, length))
            return std::nullopt;
        return m_image.mid(qsizetype(offset), qsizetype(length));
    }

    // The text without its zero; nothing when no zero follows before the image ends, so a cut-off
    // name is not taken for a whole one.
    std::optional<QByteArray> zeroTerminated(quint64 offset) const
    {
        if (!has(offset, 1))
            return std::nullopt;
        const qsizetype end = m_image.indexOf('\0', qsizetype(offset));
        if (end < 0)
            return std::nullopt;
        return m_image.mid(qsizetype(offset), end - qsizetype(offset));
    }

private:
    // A reference, not a copy: the byte array given to the constructor has to outlive the reader.
    const QByteArray &m_image;
    bool m_bigEndian;
};

constexpr quint16 RtVersion = 16;
constexpr quint16 VsVersionInfoId = 1;
// In a resource directory entry this bit marks a name given as a string (first word) or a target
// that is another directory (second word).
constexpr quint32 HighBit = 0x80000000u;

struct PeSection
{
    quint32 virtualAddress;
    quint32 rawSize;
    quint32 rawOffset;
};

// versionResource() has readHeaders() fill in the section table and the resource address first;
// fileOffset() finds nothing until that is done.
class PeImage
{
public:
    explicit PeImage(const QByteArray &image)
        : m_reader(image) {}

    std::optional<QByteArray> versionResource()
    {
        if (!readHeaders())
            return std::nullopt;
        const std::optional<quint64> root = fileOffset(m_resourceRva);
        if (!root)
            return std::nullopt;
        // type -> name -> language -> data entry
        const std::optional<quint32> names = entry(*root, 0, RtVersion, true);
        // Each level yields an offset from the resource root, not from the directory it was found
        // in, so the root is passed along again.
        const std::optional<quint32> languages = names ? entry(*root, *names, VsVersionInfoId, true) : std::nullopt;
        // Without an identifier the first language listed is taken, and it has to point at data,
        // not at a further directory.
        const std::optional<quint32> data = languages ? entry(*root, *languages, std::nullopt, false) : std::nullopt;
        if (!data)
            return std::nullopt;
        // The data entry lies at an offset from the root, but the address inside it is relative to
        // the loaded image, so it goes through the section table.
        const auto rva = m_reader.read<quint32>(*root + *data);
        const auto size = m_reader.read<quint32>(*root + *data + 4);
        const std::optional<quint64> offset = rva ? fileOffset(*rva) : std::nullopt;
        if (!offset || !size)
            return std::nullopt;
        return m_reader.bytes(*offset, *size);
    }

private:
    bool readHeaders()
    {
        if (m_reader.read<quint16>(0) != quint16(0x5A4D)) // "MZ"
            return false;
        // The DOS header keeps the position of the PE signature at 0x3C; the COFF header follows
        // the signature's 4 bytes.
        const auto peOffset = m_reader.read<quint32>(0x3C);
        if (!peOffset || m_reader.read<quint32>(*peOffset) != quint32(0x00004550)) // "PE\0\0"
            return false;
        const quint64 coff = quint64(*peOffset) + 4;
        const auto sectionCount = m_reader.read<quint16>(coff + 2);
        const auto optionalSize = m_reader.read<quint16>(coff + 16);
        const quint64 optional = coff + 20;
        const auto magic = m_reader.read<quint16>(optional);
        if (!sectionCount || !optionalSize || !magic)
            return false;
        // The data directories start later in PE32+ because some fields before them are 8 bytes
        // wide. In both layouts their count is the 4 bytes just ahead of them.
        quint64 directories;
        if (*magic == 0x10B) // PE32
            directories = 96;
        else if (*magic == 0x20B) // PE32+
            directories = 112;
        else
            return false;
        const auto directoryCount = m_reader.read<quint32>(optional + directories - 4);
        constexpr quint32 ResourceDirectory = 2;
        // Directory 2 exists only if at least three are counted, at 8 bytes apiece: the optional
        // header has to span 96 + 24 = 120 bytes for PE32, or 136 for PE32+.
        if (!directoryCount || *directoryCount <= ResourceDirectory
            || directories + 8 * (ResourceDirectory + 1) > *optionalSize)
            return false;
        const auto resourceRva = m_reader.read<quint32>(optional + directories + 8 * ResourceDirectory);
        if (!resourceRva || *resourceRva == 0)
            return false;
        m_resourceRva = *resourceRva;

        // The section table follows the optional header, whose length is the one the file states.
        const quint64 table = optional + *optionalSize;
        for (quint16 i = 0; i < *sectionCount; ++i) {
            const quint64 header = table + 40 * quint64(i);
            const auto address = m_reader.read<quint32>(header + 12);
            const auto rawSize = m_reader.read<quint32>(header + 16);
            const auto rawOffset = m_reader.read<quint32>(header + 20);
            if (!address || !rawSize || !rawOffset)
                return false;
            m_sections.push_back({*address, *rawSize, *rawOffset});
        }
        return true;
    }

    // Turns an address in the loaded image into a position in the file. With a section at 0x3000
    // whose 0x400 raw bytes start at 0x1200, address 0x3010 gives 0x1210; 0x3400 is past the
    // stored bytes and gives nothing unless another section holds it.
    std::optional<quint64> fileOffset(quint32 rva) const
    {
        for (const PeSection &section : m_sections) {
            if (rva >= section.virtualAddress && rva - section.virtualAddress < section.rawSize)
                return quint64(section.rawOffset) + (rva - section.virtualAddress);
        }
        return std::nullopt;
    }

    // The offset (from the resource root) that the directory at `directory`
    // gives for identifier `id`, or for its first entry when `id` is empty;
    // `subdirectory` says which kind of entry is wanted.
    std::optional<quint32> entry(quint64 root, quint32 directory, std::optional<quint16> id, bool subdirectory) const
    {
        const quint64 at = root + directory;
        const auto named = m_reader.read<quint16>(at + 12);
        const auto numbered = m_reader.read<quint16>(at + 14);
        if (!named || !numbered)
            return std::nullopt;
        const int count = *named + *numbered;
        // Entries named by strings come before the numbered ones, so a search by identifier skips
        // them: with 2 named and 3 numbered, i runs from 2 to 4.
        for (int i = id ? *named : 0; i < count; ++i) {
            const auto name = m_reader.read<quint32>(at + 16 + 8 * quint64(i));
            const auto target = m_reader.read<quint32>(at + 20 + 8 * quint64(i));
            if (!name || !target)
                return std::nullopt;
            if (id && (*name & HighBit || quint16(*name) != *id))
                continue;
            // A match of the wrong kind ends the search, so a data entry is never walked as a
            // directory, nor a directory read as data.
            if (bool(*target & HighBit) != subdirectory)
                return std::nullopt;
            return *target & ~HighBit;
        }
        return std::nullopt;
    }

    ImageReader m_reader;
    quint32 m_resourceRva = 0;
    std::vector<PeSection> m_sections;
};

} // namespace

std::optional<QByteArray> fromPeImage(const QByteArray &image)
{
    return PeImage(image).versionResource();
}

std::optional<QByteArray> fromElfImage(const QByteArray &image)
{
    // The literal is split because E is a hexadecimal digit and would be taken into the \x7f
    // escape.
    if (!image.startsWith("\x7f"
                          "ELF")
        || image.size() < 6)
        return std::nullopt;
    // Byte 4 is the class, 1 for 32-bit and 2 for 64-bit; byte 5, used below, is 2 for big-endian.
    const bool is64 = image.at(4) == 2;
    if (!is64 && image.at(4) != 1)
        return std::nullopt;
    const ImageReader reader(image, image.at(5) == 2);
    // Reads a field whose width depends on the class, 8 bytes or 4, widened so that the code below
    // serves both.
    auto address = [&](quint64 offset) -> std::optional<quint64> {
        if (is64)
            return reader.read<quint64>(offset);
        if (const auto value = reader.read<quint32>(offset))
            return *value;
        return std::nullopt;
    };

    // The ELF header tells where the section headers start, how long one is, how many there are
    // and which one describes the section names.
    const std::optional<quint64> tableOffset = address(is64 ? 0x28 : 0x20);
    const auto entrySize = reader.read<quint16>(is64 ? 0x3A : 0x2E);
    const auto count = reader.read<quint16>(is64 ? 0x3C : 0x30);
    const auto namesIndex = reader.read<quint16>(is64 ? 0x3E : 0x32);
    if (!tableOffset || !entrySize || !count || !namesIndex || *namesIndex >= *count)
        return std::nullopt;
    const quint64 offsetField = is64 ? 24 : 16;
    const quint64 sizeField = is64 ? 32 : 20;
    // Steps by the entry size the file states: with the table at 1000 and 64-byte entries, header
    // 3 starts at 1192.
    auto header = [&](quint16 index) { return *tableOffset + quint64(index) * *entrySize; };

    const std::optional<quint64> names = address(header(*namesIndex) + offsetField);
    if (!names)
        return std::nullopt;
    constexpr quint32 ShtNobits = 8;
    for (quint16 i = 0; i < *count; ++i) {
        const auto nameOffset = reader.read<quint32>(header(i));
        const auto type = reader.read<quint32>(header(i) + 4);
        if (!nameOffset || !type)
            return std::nullopt;
        // A section of type 8 takes up no bytes in the file, so there is nothing to read from it.
        // An unreadable name compares unequal and only skips its section, whereas an unreadable
        // header ends the search.
        if (*type == ShtNobits || reader.zeroTerminated(*names + *nameOffset) != QByteArray(ElfSectionName))
            continue;
        const std::optional<quint64> offset = address(header(i) + offsetField);
        const std::optional<quint64> size = address(header(i) + sizeField);
        if (!offset || !size)
            return std::nullopt;
        return reader.bytes(*offset, *size);
    }
    return std::nullopt;
}

std::optional<QByteArray> fromFile(const QString &path)
{
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly) || file.size() <= 0)
        return std::nullopt;
    // Mapped rather than read: the program's own file may be large.
    const uchar *mapped = file.map(0, file.size());
    if (!mapped)
        return std::nullopt;
    // Wraps the mapping without copying, so the image is usable only while the file stays mapped.
    const QByteArray image = QByteArray::fromRawData(reinterpret_cast<const char *>(mapped), qsizetype(file.size()));
    std::optional<QByteArray> block = image.startsWith("MZ") ? fromPeImage(image) : fromElfImage(image);
    if (block)
        block->detach(); // the mapping ends with the file
    return block;
}

} // namespace VersionInfoLocator
