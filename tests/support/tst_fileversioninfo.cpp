/*
 * Tests the reading of Windows version information from PE and ELF files, and the writer that
 * produces the same block. Contents described as VersionBlockContent are turned into bytes by
 * VersionBlockWriter and compared with what the resource compiler put into the sample PE files.
 * The same writer then supplies blocks, sound or deliberately damaged, which ElfFile wraps into a
 * minimal executable, writeFile() stores in a temporary directory and FileVersionInfo reads back.
 * The helpers flatten the reader's result into plain strings, so a table row can state the whole
 * expected outcome. If the writer comparison fails, look there first, since the block and ELF
 * tests build on it.
 */
#include "support/LanguageNames.h"
#include "support/FileVersionInfo.h"
#include "support/VersionBlockWriter.h"
#include "support/VersionInfoLocator.h"

#include <QCoreApplication>
#include <QFile>
#include <QProcess>
#include <QTemporaryDir>
#include <QTest>
#include "TestMain.h"
#include <QtEndian>

namespace {

// The directory of the sample PE files, given by the build as a string literal.
const QString PeDir = QStringLiteral(SUPPORT_PE_DIR);

QString peFile(const QString &name)
{
    return PeDir + QLatin1Char('/') + name;
}

// Packs a pair as the translation list stores it: language in the low half, code page in the high
// half. translation(1049, 1251) is 0x04E30419, while the matching string table key is written
// language first, "041904E3".
quint32 translation(quint16 langId, quint16 codePage)
{
    return quint32(codePage) << 16 | langId;
}

// An ELF file with no more than its section headers, a name table and the
// version section: what the reader needs of the program's own executable.
class ElfFile
{
public:
    // The two flags choose field widths, offsets and byte order of the ELF structures; the
    // section's contents are copied in unchanged.
    ElfFile(bool is64, bool bigEndian)
        : m_is64(is64), m_bigEndian(bigEndian) {}

    // Lays the file out as header, name table, version section, padding and section table. The
    // offsets are worked out first because the header, which comes first, has to point at the
    // table at the end.
    QByteArray build(const QByteArray &section, const QByteArray &sectionName = VersionInfoLocator::ElfSectionName) const
    {
        // The explicit length 11 keeps the leading and trailing zero bytes, which a plain C string
        // would lose. The section's own name therefore begins at index 11, and ".shstrtab" at
        // index 1.
        const QByteArray names = QByteArray("\0.shstrtab\0", 11) + sectionName + '\0';
        const int headerSize = m_is64 ? 64 : 52;
        const int entrySize = m_is64 ? 64 : 40;
        const quint64 namesOffset = headerSize;
        const quint64 sectionOffset = namesOffset + names.size();
        // Rounds up to the next multiple of 8 for the section table. With the 64-bit header, the
        // name ".rodata" and a 100-byte section, the names start at 64, the section at 83 and ends
        // at 183, so the table starts at 184.
        const quint64 tableOffset = (sectionOffset + section.size() + 7) & ~quint64(7);

        QByteArray out(headerSize, '\0');
        out.replace(0, 4, "\x7f"
                          "ELF");
        // Byte 4 of an ELF file gives the class (1 for 32-bit, 2 for 64-bit), byte 5 the byte
        // order (1 little, 2 big) and byte 6 the format version.
        out[4] = m_is64 ? 2 : 1;
        out[5] = m_bigEndian ? 2 : 1;
        out[6] = 1;
        // Position of the section table, followed below by the size of one entry, their number,
        // and the index of the entry that holds the names. The offsets differ because addresses
        // take 8 bytes in a 64-bit header and 4 in a 32-bit one.
        put(out, m_is64 ? 0x28 : 0x20, tableOffset, m_is64 ? 8 : 4);
        put(out, m_is64 ? 0x3A : 0x2E, entrySize, 2);
        put(out, m_is64 ? 0x3C : 0x30, 3, 2); // null, names, version
        put(out, m_is64 ? 0x3E : 0x32, 1, 2);
        out += names + section;
        // Fills the gap up to the aligned table offset with zeros; without it the table would not
        // lie where the header says.
        out.resize(qsizetype(tableOffset), '\0');
        // ELF reserves entry 0 as an empty one. It also makes the name table entry 1, the index
        // written into the header above.
        out += QByteArray(entrySize, '\0');
        // Type 3 marks a string table and type 1 plain program data. The first argument is the
        // position of the section's name inside the name table.
        out += sectionHeader(1, 3, namesOffset, names.size());
        out += sectionHeader(11, 1, sectionOffset, section.size());
        return out;
    }

private:
    // Fills in the name, type, position and size; the remaining fields stay zero. Offsets and
    // widths depend on the class, as in the file header.
    QByteArray sectionHeader(quint32 name, quint32 type, quint64 offset, quint64 size) const
    {
        QByteArray header(m_is64 ? 64 : 40, '\0');
        put(header, 0, name, 4);
        put(header, 4, type, 4);
        put(header, m_is64 ? 24 : 16, offset, m_is64 ? 8 : 4);
        put(header, m_is64 ? 32 : 20, size, m_is64 ? 8 : 4);
        return header;
    }

    // Overwrites width bytes at a given position, which must already exist in the array. With
    // width 2 the value 0x0040 becomes 40 00 in little-endian order and 00 40 in big-endian order,
    // because the shift then starts from the highest byte.
    void put(QByteArray &out, int at, quint64 value, int width) const
    {
        for (int i = 0; i < width; ++i) {
            const int shift = 8 * (m_bigEndian ? width - 1 - i : i);
            out[at + i] = char(value >> shift);
        }
    }

    bool m_is64;
    bool m_bigEndian;
};

// One translation as the tests compare it.
QString describe(const StringFileInfo &info)
{
    // Nine fields, so there are eight bars in every entry, and empty strings show up as
    // neighbouring bars. The expected texts further down depend on this order.
    return QStringList{QString::number(info.language.LangID), QString::number(info.language.CodePage),
                       info.language.DisplayName, info.language.Abbreviation, info.CompanyName,
                       info.FileDescription, info.Comments, info.PrivateBuild, info.SpecialBuild}
        .join(QLatin1Char('|'));
}

// Keeps the reader's order, so comparing the lists also checks the order of the translations.
QStringList describeAll(const FileVersionInfo &info)
{
    QStringList entries;
    for (const StringFileInfo &entry : info.stringFileInfo())
        entries << describe(entry);
    return entries;
}

QString versionOf(const FileVersionInfo &info)
{
    // Asks first, because versionNumber() throws when there is no fixed block. An empty string
    // thus stands for a missing version in the test tables.
    return info.hasFixedFileInfo() ? versionText(info.versionNumber()) : QString();
}

// The message the reader's error must carry, with the path in quotes exactly as it was set.
QString notFoundText(const QString &path)
{
    return QStringLiteral("Структура VS_FIXEDFILEINFO в файле \"%1\" не найдена.").arg(path);
}

VersionNumber projectVersion()
{
    const QStringList parts = QStringLiteral(FOLIOSCOPE_VERSION).split(QLatin1Char('.'));
    // value() gives an empty string past the end and toUShort() turns that into 0, so a shorter
    // version such as 1.2 would become 1.2.0.0.
    return {parts.value(0).toUShort(), parts.value(1).toUShort(), parts.value(2).toUShort(), parts.value(3).toUShort()};
}

using Table = VersionBlockContent::StringTable;

// The contents of the resource scripts the build compiles with windres.
VersionBlockContent programContent()
{
    // Compared byte for byte with a compiled resource, so the order of the strings counts as much
    // as their texts. A change in the resource script has to be repeated here.
    const QString version = QStringLiteral(FOLIOSCOPE_VERSION);
    VersionBlockContent content;
    content.fixed = VersionBlockWriter::fixedFileInfo(projectVersion());
    content.stringTables = {Table{QStringLiteral("041904E3"),
                                  {{QStringLiteral("CompanyName"), QStringLiteral("Вантор")},
                                   {QStringLiteral("FileDescription"),
                                    QStringLiteral("Фолиоскоп: каталог инструктивно-методических документов")},
                                   {QStringLiteral("FileVersion"), version},
                                   {QStringLiteral("InternalName"), QStringLiteral("folioscope")},
                                   {QStringLiteral("LegalCopyright"), QStringLiteral("© 2004–2007 Вантор. Все права защищены.")},
                                   {QStringLiteral("OriginalFilename"), QStringLiteral("folioscope")},
                                   {QStringLiteral("ProductName"), QStringLiteral("Фолиоскоп")},
                                   {QStringLiteral("ProductVersion"), version}}}};
    // 1049 is 0x0419 and 1251 is 0x04E3: the same pair that the table key above spells out in
    // hexadecimal.
    content.translations = QList<quint32>{translation(1049, 1251)};
    return content;
}

VersionBlockContent twoTranslationsContent()
{
    VersionBlockContent content;
    // Both build flags are set, since the reader takes the private and special build strings just
    // when the matching flag is there.
    VS_FIXEDFILEINFO fixed = VersionBlockWriter::fixedFileInfo({2, 10, 0, 15}, VS_FF_PRIVATEBUILD | VS_FF_SPECIALBUILD);
    fixed.dwProductVersionMS = 7 << 16;
    fixed.dwProductVersionLS = 0;
    fixed.dwFileOS = 0x40004;
    content.fixed = fixed;
    // The first table has an empty Comments string and the second has no SpecialBuild at all; both
    // must come out as empty fields.
    content.stringTables = {Table{QStringLiteral("040904B0"),
                                  {{QStringLiteral("CompanyName"), QStringLiteral("Example Ltd")},
                                   {QStringLiteral("FileDescription"), QStringLiteral("Two-language sample")},
                                   {QStringLiteral("FileVersion"), QStringLiteral("2.10.0.15")},
                                   {QStringLiteral("Comments"), QString()},
                                   {QStringLiteral("PrivateBuild"), QStringLiteral("built by Q")},
                                   {QStringLiteral("SpecialBuild"), QStringLiteral("for the test lab")}}},
                            Table{QStringLiteral("041904E3"),
                                  {{QStringLiteral("CompanyName"), QStringLiteral("Пример")},
                                   {QStringLiteral("FileDescription"), QStringLiteral("Образец на двух языках")},
                                   {QStringLiteral("PrivateBuild"), QStringLiteral("собрал Q")}}}};
    content.translations = QList<quint32>{translation(0x409, 1200), translation(0x419, 1251)};
    return content;
}

// Has a string table but leaves the translation list unset. The reader finds strings through that
// list, so the table must stay unnoticed.
VersionBlockContent noTranslationContent()
{
    VersionBlockContent content;
    VS_FIXEDFILEINFO fixed = VersionBlockWriter::fixedFileInfo({65535, 10000, 0, 1});
    fixed.dwFileOS = 4;
    fixed.dwFileType = 2;
    content.fixed = fixed;
    content.stringTables = {Table{QStringLiteral("041904E3"),
                                  {{QStringLiteral("CompanyName"), QStringLiteral("Без списка переводов")}}}};
    return content;
}

// The first four fields of describe() for the Russian translation; expected texts continue from
// here with a bar and the five strings.
const QString Russian = QStringLiteral("1049|1251|Русский (Россия)|RUS");

} // namespace

// The tests share one temporary directory and nothing else: those that need a reader make their
// own. File names in the directory are reused from row to row, each write replacing the earlier
// contents.
class tst_fileversioninfo : public QObject
{
    Q_OBJECT

private slots:
    void ownExecutable_data();
    void ownExecutable();
    void ownBlockIsWhatTheResourceCompilerWrites();
    void writerMatchesResourceCompiler_data();
    void writerMatchesResourceCompiler();
    void readsPeFiles_data();
    void readsPeFiles();
    void readsBlocks_data();
    void readsBlocks();
    void readsElfLayouts_data();
    void readsElfLayouts();
    void unreadableFilesLeaveReaderEmpty_data();
    void unreadableFilesLeaveReaderEmpty();
    void loadReplacesEverything();
    void versionText_data();
    void versionText();
    void languageNames_data();
    void languageNames();
    void generatorRefusesBadVersions();

private:
    QTemporaryDir m_dir;
    QString writeFile(const QString &name, const QByteArray &bytes);
};

QString tst_fileversioninfo::writeFile(const QString &name, const QByteArray &bytes)
{
    const QString path = m_dir.filePath(name);
    QFile file(path);
    // A write that fails ends the whole program, as a reader test on a missing or partial file
    // would prove nothing. The file is flushed and closed when the function returns, before the
    // caller opens the path.
    if (!file.open(QIODevice::WriteOnly) || file.write(bytes) != bytes.size())
        qFatal("cannot write %s", qPrintable(path));
    return path;
}

// Both programs must carry the version section themselves, so this covers what the build puts into
// real executables and not just made-up files.
void tst_fileversioninfo::ownExecutable_data()
{
    QTest::addColumn<QString>("path");
    QTest::newRow("this test program") << QCoreApplication::applicationFilePath();
    QTest::newRow("the viewer") << QStringLiteral(SUPPORT_PROGRAM_FILE);
}

void tst_fileversioninfo::ownExecutable()
{
    QFETCH(QString, path);
    FileVersionInfo info;
    info.setFilePath(path);
    QCOMPARE(info.filePath(), path);
    QVERIFY(info.hasFixedFileInfo());
    const VersionNumber number = info.versionNumber();
    QCOMPARE(number.Major, 1);
    QCOMPARE(number.Minor, 1);
    QCOMPARE(number.Release, 0);
    QCOMPARE(number.Build, 6);
    QCOMPARE(fileVersionText(path), QStringLiteral("1.1.0.6"));
    // The literal numbers and the build's version have to agree, so raising the program's version
    // means changing the literals in this test as well.
    QCOMPARE(fileVersionText(path), QStringLiteral(FOLIOSCOPE_VERSION));
    QCOMPARE(info.stringFileInfo().size(), 1);
    const StringFileInfo &russian = info.stringFileInfo().first();
    QCOMPARE(russian.language.LangID, 1049);
    QCOMPARE(russian.language.CodePage, 1251);
    QCOMPARE(russian.language.DisplayName, QStringLiteral("Русский (Россия)"));
    QCOMPARE(russian.FileVersion, QStringLiteral("1.1.0.6"));
    QCOMPARE(russian.ProductName, QStringLiteral("Фолиоскоп"));
}

void tst_fileversioninfo::ownBlockIsWhatTheResourceCompilerWrites()
{
    const std::optional<QByteArray> own = VersionInfoLocator::fromFile(QCoreApplication::applicationFilePath());
    const std::optional<QByteArray> compiled = VersionInfoLocator::fromFile(peFile(QStringLiteral("program.exe")));
    QVERIFY(own);
    QVERIFY(compiled);
    // Compared as spaced hexadecimal, so that a failure prints bytes that can be read.
    QCOMPARE(own->toHex(' '), compiled->toHex(' '));
}

void tst_fileversioninfo::writerMatchesResourceCompiler_data()
{
    QTest::addColumn<QString>("file");
    QTest::addColumn<QByteArray>("written");
    QTest::newRow("program") << "program.exe" << VersionBlockWriter::write(programContent());
    QTest::newRow("two translations") << "two-translations.exe" << VersionBlockWriter::write(twoTranslationsContent());
    QTest::newRow("no translation") << "no-translation.exe" << VersionBlockWriter::write(noTranslationContent());
}

// Ties the writer to the resource compiler: with equal bytes here, the blocks that the later tests
// make with the writer have the form of compiled ones.
void tst_fileversioninfo::writerMatchesResourceCompiler()
{
    QFETCH(QString, file);
    QFETCH(QByteArray, written);
    const std::optional<QByteArray> compiled = VersionInfoLocator::fromFile(peFile(file));
    QVERIFY(compiled);
    QCOMPARE(written.toHex(' '), compiled->toHex(' '));
}

void tst_fileversioninfo::readsPeFiles_data()
{
    QTest::addColumn<QString>("file");
    QTest::addColumn<QString>("version");
    QTest::addColumn<QStringList>("translations");

    // Starts with a bar because it follows the four language fields. The three bars at the end
    // leave Comments, PrivateBuild and SpecialBuild empty.
    const QString programStrings = QStringLiteral("|Вантор|Фолиоскоп: каталог инструктивно-методических документов|||");
    QTest::newRow("PE32+") << "program.exe" << FOLIOSCOPE_VERSION << QStringList{Russian + programStrings};
    // The same resource in a 32-bit image, where the data directories start 96 bytes into the
    // optional header instead of 112.
    QTest::newRow("PE32") << "program-pe32.exe" << FOLIOSCOPE_VERSION << QStringList{Russian + programStrings};
    QTest::newRow("two translations, private and special build")
        << "two-translations.exe"
        << "2.10.0.15"
        << QStringList{QStringLiteral("1033|1200|Английский (Соединенные Штаты)|ENG|Example Ltd|Two-language sample||built by Q|for the test lab"),
                       Russian + QStringLiteral("|Пример|Образец на двух языках||собрал Q|")};
    // The version is read although no translation comes back: the two parts are found
    // independently.
    QTest::newRow("no translation list") << "no-translation.exe"
                                         << "65535.10000.0.1" << QStringList();
    QTest::newRow("resources without a version") << "no-version.exe" << QString() << QStringList();
}

void tst_fileversioninfo::readsPeFiles()
{
    QFETCH(QString, file);
    QFETCH(QString, version);
    QFETCH(QStringList, translations);
    FileVersionInfo info;
    info.setFilePath(peFile(file));
    QCOMPARE(versionOf(info), version);
    QCOMPARE(describeAll(info), translations);
}

void tst_fileversioninfo::readsBlocks_data()
{
    QTest::addColumn<QByteArray>("block");
    QTest::addColumn<QString>("version");
    QTest::addColumn<QStringList>("translations");

    // Builds a block from the parts that the rows vary. For the last argument, empty braces and
    // std::nullopt both mean no translation list at all, while an empty QList means a list that is
    // present but has no entries.
    auto content = [](VersionNumber version, quint32 flags, QList<Table> tables, std::optional<QList<quint32>> list) {
        VersionBlockContent c;
        c.fixed = VersionBlockWriter::fixedFileInfo(version, flags);
        c.stringTables = tables;
        c.translations = list;
        return c;
    };
    // Holds both build strings in every row that uses it, so whether they appear in the result
    // depends on the flags alone.
    const Table russianTable{QStringLiteral("041904E3"),
                             {{QStringLiteral("CompanyName"), QStringLiteral("Вантор")},
                              {QStringLiteral("PrivateBuild"), QStringLiteral("частная")},
                              {QStringLiteral("SpecialBuild"), QStringLiteral("особая")}}};
    const QList<quint32> russianOnly{translation(1049, 1251)};
    const QString russianCompany = Russian + QStringLiteral("|Вантор||");

    QTest::newRow("numbers without leading zeros")
        << VersionBlockWriter::write(content({2, 10, 0, 15}, 0, {}, {})) << "2.10.0.15" << QStringList();
    QTest::newRow("numbers above 9999")
        << VersionBlockWriter::write(content({65535, 10000, 0, 12345}, 0, {}, {})) << "65535.10000.0.12345" << QStringList();
    QTest::newRow("strings but no translation list")
        << VersionBlockWriter::write(content({1, 0, 0, 0}, 0, {russianTable}, std::nullopt)) << "1.0.0.0" << QStringList();
    QTest::newRow("an empty translation list")
        << VersionBlockWriter::write(content({1, 0, 0, 0}, 0, {russianTable}, QList<quint32>{})) << "1.0.0.0" << QStringList();
    QTest::newRow("no build flags: private and special strings unread")
        << VersionBlockWriter::write(content({1, 0, 0, 0}, 0, {russianTable}, russianOnly)) << "1.0.0.0"
        << QStringList{russianCompany + QStringLiteral("||")};
    QTest::newRow("private build")
        << VersionBlockWriter::write(content({1, 0, 0, 0}, VS_FF_PRIVATEBUILD, {russianTable}, russianOnly)) << "1.0.0.0"
        << QStringList{russianCompany + QStringLiteral("|частная|")};
    QTest::newRow("special build")
        << VersionBlockWriter::write(content({1, 0, 0, 0}, VS_FF_SPECIALBUILD, {russianTable}, russianOnly)) << "1.0.0.0"
        << QStringList{russianCompany + QStringLiteral("||особая")};
    // The tables stand Russian first and the list English first. The result must follow the list,
    // with each translation's strings taken from the table of its own key.
    QTest::newRow("translations in list order, each from its own value")
        << VersionBlockWriter::write(content({1, 0, 0, 0}, 0,
                                             {russianTable, Table{QStringLiteral("040904B0"), {{QStringLiteral("CompanyName"), QStringLiteral("Vantor")}}}},
                                             QList<quint32>{translation(0x409, 1200), translation(1049, 1251)}))
        << "1.0.0.0"
        << QStringList{QStringLiteral("1033|1200|Английский (Соединенные Штаты)|ENG|Vantor||||"), russianCompany + QStringLiteral("||")};
    // Code page 1200 is 0x04B0, so the reader needs the key "041904B0", which is not there. The
    // translation is still reported, with its language names and five empty strings.
    QTest::newRow("a translation without its table")
        << VersionBlockWriter::write(content({1, 0, 0, 0}, 0, {russianTable}, QList<quint32>{translation(1049, 1200)}))
        << "1.0.0.0" << QStringList{QStringLiteral("1049|1200|Русский (Россия)|RUS|||||")};
    QTest::newRow("a table key in lower case")
        << VersionBlockWriter::write(content({1, 0, 0, 0}, 0, {Table{QStringLiteral("041904e3"), russianTable.values}}, russianOnly))
        << "1.0.0.0" << QStringList{russianCompany + QStringLiteral("||")};
    // Languages without a known name keep their numbers, 0x1000 as 4096 and 0x7FFF as 32767, and
    // get the placeholder name and an empty abbreviation.
    QTest::newRow("unknown languages")
        << VersionBlockWriter::write(content({1, 0, 0, 0}, 0, {}, QList<quint32>{translation(0x1000, 1252), translation(0x7FFF, 0)}))
        << "1.0.0.0" << QStringList{QStringLiteral("4096|1252|<неизвестен>||||||"), QStringLiteral("32767|0|<неизвестен>||||||")};

    // Without the fixed block there are no flags, so the build strings stay unread even though the
    // table has them; the company name must still come through.
    VersionBlockContent noFixed = content({1, 0, 0, 0}, 0, {russianTable}, russianOnly);
    noFixed.fixed.reset();
    QTest::newRow("translations but no fixed block: no build strings")
        << VersionBlockWriter::write(noFixed) << QString() << QStringList{russianCompany + QStringLiteral("||")};

    VersionBlockContent badSignature = content({1, 0, 0, 0}, 0, {}, {});
    // A fixed block is recognised by its signature; with another value it must count as missing,
    // even if its size and place are right.
    badSignature.fixed->dwSignature = 0x12345678;
    QTest::newRow("a fixed block with another signature") << VersionBlockWriter::write(badSignature) << QString() << QStringList();

    QByteArray shortFixed = VersionBlockWriter::write(content({1, 0, 0, 0}, 0, {}, {}));
    // The value length is the second 16-bit field of the block. A full VS_FIXEDFILEINFO takes 52
    // bytes, so a declared 40 is too short to be accepted.
    qToLittleEndian<quint16>(40, shortFixed.data() + 2); // wValueLength
    QTest::newRow("a fixed block cut short") << shortFixed << QString() << QStringList();

    QByteArray lyingLength = VersionBlockWriter::write(content({1, 0, 0, 0}, 0, {russianTable}, russianOnly));
    // The first 16-bit field is the length of the whole block. Here it claims 100 bytes more than
    // exist, and the reader must give up instead of reading past the end.
    qToLittleEndian<quint16>(quint16(lyingLength.size() + 100), lyingLength.data());
    QTest::newRow("a root longer than the block") << lyingLength << QString() << QStringList();

    QByteArray otherRoot = VersionBlockWriter::write(content({1, 0, 0, 0}, 0, {}, {}));
    // Three 16-bit fields come before the key, which is UTF-16, so byte 6 is the low byte of its
    // first letter.
    otherRoot[6] = 'W'; // "WS_VERSION_INFO"
    QTest::newRow("another root key") << otherRoot << QString() << QStringList();

    QTest::newRow("an empty section") << QByteArray() << QString() << QStringList();
}

void tst_fileversioninfo::readsBlocks()
{
    QFETCH(QByteArray, block);
    QFETCH(QString, version);
    QFETCH(QStringList, translations);
    const QString path = writeFile(QStringLiteral("block.elf"), ElfFile(true, false).build(block));
    FileVersionInfo info;
    info.setFilePath(path);
    QCOMPARE(versionOf(info), version);
    QCOMPARE(describeAll(info), translations);
    // An empty expected version means no usable fixed block, and then both accessors have to
    // throw, not return zeros.
    if (version.isEmpty()) {
        QVERIFY_THROWS_EXCEPTION(FixedFileInfoMissing, info.versionNumber());
        QVERIFY_THROWS_EXCEPTION(FixedFileInfoMissing, info.fixedFileInfo());
    }
}

void tst_fileversioninfo::readsElfLayouts_data()
{
    QTest::addColumn<bool>("is64");
    QTest::addColumn<bool>("bigEndian");
    QTest::newRow("64-bit") << true << false;
    QTest::newRow("32-bit") << false << false;
    QTest::newRow("64-bit big-endian") << true << true;
}

void tst_fileversioninfo::readsElfLayouts()
{
    QFETCH(bool, is64);
    QFETCH(bool, bigEndian);
    const ElfFile elf(is64, bigEndian);
    // The block is the same little-endian one for all layouts. Only the ELF structures around it
    // change, so a big-endian file must not make the reader swap the block's own fields.
    const QByteArray block = VersionBlockWriter::write(programContent());
    FileVersionInfo info;
    info.setFilePath(writeFile(QStringLiteral("layout.elf"), elf.build(block)));
    QCOMPARE(versionOf(info), QStringLiteral(FOLIOSCOPE_VERSION));
    QCOMPARE(info.stringFileInfo().size(), 1);

    // The same bytes under another section name must be ignored: the section is found by its name,
    // not by its contents.
    info.setFilePath(writeFile(QStringLiteral("other-section.elf"), elf.build(block, ".rodata")));
    QVERIFY(!info.hasFixedFileInfo());
}

void tst_fileversioninfo::unreadableFilesLeaveReaderEmpty_data()
{
    QTest::addColumn<QByteArray>("bytes");
    QFile program(peFile(QStringLiteral("program.exe")));
    QVERIFY(program.open(QIODevice::ReadOnly));
    const QByteArray pe = program.readAll();
    // Serves as the sound starting point for the shortened ELF row, as the PE file read above does
    // for the PE rows.
    const QByteArray elf = ElfFile(true, false).build(VersionBlockWriter::write(programContent()));

    QTest::newRow("empty file") << QByteArray();
    // Begins like an executable, but its 44 bytes end before offset 0x3C, where a PE file keeps
    // the position of its real header.
    QTest::newRow("text") << QByteArray("MZ is how this text begins, and nothing more");
    // Twenty bytes that open with the ELF signature, the 64-bit class and little-endian order,
    // then stop well short of the 64-byte header.
    QTest::newRow("random bytes") << QByteArray::fromHex("7f454c4602010100ffffffffffffffffffffffff");
    QTest::newRow("PE cut inside its headers") << pe.left(0x90);
    // The root key in UTF-16: 15 characters, hence 30 bytes without the closing zero.
    // fromRawData() copies nothing, which is all right because the literal lasts as long as the
    // program.
    const QByteArray rootKey = QByteArray::fromRawData(reinterpret_cast<const char *>(u"VS_VERSION_INFO"), 30);
    QVERIFY(pe.indexOf(rootKey) > 0);
    // Keeps 8 bytes of the key, its first four characters, so the resource directory is whole but
    // the block it points to breaks off.
    QTest::newRow("PE cut inside its version resource") << pe.left(pe.indexOf(rootKey) + 8);
    // The section table is the last 192 bytes, three entries of 64. Taking off 100 leaves the
    // empty entry and 28 bytes of the next, so the version section's entry is gone.
    QTest::newRow("ELF cut before its section table") << elf.left(elf.size() - 100);
    QByteArray badRva = pe;
    const quint32 peOffset = qFromLittleEndian<quint32>(pe.constData() + 0x3C);
    // From the PE header: 4 bytes of signature and 20 of file header make 24, the data directories
    // of a PE32+ image begin 112 further on, and the resource entry is the third of 8 bytes each,
    // hence 16.
    qToLittleEndian<quint32>(0x7FFFFFF0, badRva.data() + peOffset + 24 + 112 + 16); // resource directory RVA
    QTest::newRow("PE resource address outside every section") << badRva;
}

void tst_fileversioninfo::unreadableFilesLeaveReaderEmpty()
{
    QFETCH(QByteArray, bytes);
    const QString path = writeFile(QStringLiteral("unreadable.bin"), bytes);
    FileVersionInfo info;
    info.setFilePath(path);
    QVERIFY(!info.hasFixedFileInfo());
    QVERIFY(info.stringFileInfo().isEmpty());
    // Caught by hand and not with the macro, because the message has to be checked too. QFAIL
    // covers the case that nothing is thrown.
    try {
        info.versionNumber();
        QFAIL("no error raised");
    } catch (const FixedFileInfoMissing &error) {
        QCOMPARE(error.message(), notFoundText(path));
    }
}

// Uses one reader for several files in turn, so anything left over from an earlier file would
// show. The order matters: the file with two translations and both flags comes before the one that
// has neither.
void tst_fileversioninfo::loadReplacesEverything()
{
    FileVersionInfo info;
    QVERIFY(!info.hasFixedFileInfo());
    QVERIFY(info.stringFileInfo().isEmpty());
    QVERIFY(info.filePath().isEmpty());

    info.setFilePath(peFile(QStringLiteral("two-translations.exe")));
    QCOMPARE(info.stringFileInfo().size(), 2);
    QCOMPARE(info.fixedFileInfo().dwFileFlags, VS_FF_PRIVATEBUILD | VS_FF_SPECIALBUILD);

    info.setFilePath(peFile(QStringLiteral("no-translation.exe")));
    QVERIFY(info.stringFileInfo().isEmpty());
    QCOMPARE(info.fixedFileInfo().dwFileFlags, 0u);
    QCOMPARE(info.fixedFileInfo().dwFileType, 2u);

    const QString missing = m_dir.filePath(QStringLiteral("missing.exe"));
    // A file that does not exist raises no error on loading. The path is kept, the earlier version
    // is dropped, and the error comes when the fixed block is asked for.
    info.setFilePath(missing);
    QCOMPARE(info.filePath(), missing);
    QVERIFY(!info.hasFixedFileInfo());
    QVERIFY_THROWS_EXCEPTION(FixedFileInfoMissing, info.fixedFileInfo());
}

void tst_fileversioninfo::versionText_data()
{
    QTest::addColumn<int>("major");
    QTest::addColumn<int>("minor");
    QTest::addColumn<int>("release");
    QTest::addColumn<int>("build");
    QTest::addColumn<QString>("text");
    QTest::newRow("zeros") << 0 << 0 << 0 << 0 << "0.0.0.0";
    QTest::newRow("no leading zeros") << 2 << 10 << 0 << 15 << "2.10.0.15";
    QTest::newRow("largest") << 65535 << 65535 << 65535 << 65535 << "65535.65535.65535.65535";
}

void tst_fileversioninfo::versionText()
{
    QFETCH(int, major);
    QFETCH(int, minor);
    QFETCH(int, release);
    QFETCH(int, build);
    QFETCH(QString, text);
    // The leading colons are needed: inside the class the plain name means this test function,
    // which hides the free function being tested.
    QCOMPARE(::versionText({quint16(major), quint16(minor), quint16(release), quint16(build)}), text);
}

// A language number has the language in its low 10 bits and the country variant above them: 0x0419
// is language 0x19 with variant 1, and 0x0019 the same language without one, so its name comes
// without a country.
void tst_fileversioninfo::languageNames_data()
{
    QTest::addColumn<int>("langId");
    QTest::addColumn<QString>("name");
    QTest::addColumn<QString>("abbreviation");
    QTest::newRow("Russian") << 0x0419 << "Русский (Россия)"
                             << "RUS";
    QTest::newRow("German") << 0x0407 << "Немецкий (Германия)"
                            << "DEU";
    QTest::newRow("language without a country") << 0x0019 << "Русский"
                                                << "RUS";
    QTest::newRow("neutral") << 0x0000 << "<неизвестен>"
                             << "";
    QTest::newRow("unassigned") << 0x03E8 << "<неизвестен>"
                                << "";
}

void tst_fileversioninfo::languageNames()
{
    QFETCH(int, langId);
    QFETCH(QString, name);
    QFETCH(QString, abbreviation);
    // The code page is the same in all rows and must come back unchanged, even when the language
    // is unknown.
    const Language language = LanguageNames::describe(translation(quint16(langId), 1251));
    QCOMPARE(language.LangID, quint16(langId));
    QCOMPARE(language.CodePage, 1251);
    QCOMPARE(language.DisplayName, name);
    QCOMPARE(language.Abbreviation, abbreviation);
}

// Runs the build's generator with five parts, with a part above 65535 and with a part that is not
// a number. It must end with exit code 2 and leave no output file, so that a build cannot go on
// with a half-made source.
void tst_fileversioninfo::generatorRefusesBadVersions()
{
    for (const QString &bad : {QStringLiteral("1.2.3.4.5"), QStringLiteral("1.65536"), QStringLiteral("1.x")}) {
        QProcess tool;
        tool.start(QStringLiteral(SUPPORT_VERSIONBLOCK_TOOL), {bad, m_dir.filePath(QStringLiteral("bad.cpp"))});
        // Also returns false when the tool could not be started, so a missing program is not
        // mistaken for a refusal.
        QVERIFY(tool.waitForFinished());
        QCOMPARE(tool.exitCode(), 2);
        QVERIFY(!QFile::exists(m_dir.filePath(QStringLiteral("bad.cpp"))));
    }
}

FOLIO_TEST_GUILESS_MAIN(tst_fileversioninfo)
#include "tst_fileversioninfo.moc"
