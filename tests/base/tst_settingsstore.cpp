/*
 * Checks typed reads from and writes to a settings store that keeps a user scope and a machine
 * scope in separate files. Each test first builds its own ScopedSettings, which supplies the paths
 * of both files, and only then calls the store, so that no test sees the values of another. The
 * reading tests put raw text into a file with writeFile and ask the store for it. The writing
 * tests go through the store and look at the result, the value read back, or the file system.
 */
#include "base/SettingsStore.h"
#include "TestMain.h"

#include "TestEnvironment.h"

#include <QDir>
#include <QFile>
#include <QtTest>

using Scope = SettingsStore::Scope;

class TestSettingsStore : public QObject
{
    Q_OBJECT

private slots:
    void readsTypedValues_data()
    {
        QTest::addColumn<QByteArray>("line");
        QTest::addColumn<QVariant>("asText");
        QTest::addColumn<QVariant>("asInteger");
        QTest::addColumn<QVariant>("asBoolean");
        // An invalid QVariant stands for "no value expected", because the test compares
        // has_value() with isValid(). The row "empty" therefore needs QVariant(QString()), which
        // is valid: an empty text is a stored value, not a missing one.
        const QVariant none;
        QTest::newRow("number") << QByteArray("V=5") << QVariant(QStringLiteral("5")) << QVariant(5) << QVariant(true);
        QTest::newRow("zero") << QByteArray("V=0") << QVariant(QStringLiteral("0")) << QVariant(0) << QVariant(false);
        // -1 reads as true, so a boolean is any nonzero integer and not just 1.
        QTest::newRow("negative") << QByteArray("V=-1") << QVariant(QStringLiteral("-1")) << QVariant(-1) << QVariant(true);
        QTest::newRow("text") << QByteArray("V=abc") << QVariant(QStringLiteral("abc")) << none << none;
        QTest::newRow("empty") << QByteArray("V=") << QVariant(QString()) << none << none;
        QTest::newRow("list is of the wrong type") << QByteArray("V=a, b") << none << none << none;
        // 99999999999 is above 2147483647, the largest 32-bit int. The integer read must give
        // nothing instead of a wrapped number, and so must the boolean read, although the number
        // is not zero.
        QTest::newRow("wider than 32 bits") << QByteArray("V=99999999999") << QVariant(QStringLiteral("99999999999")) << none << none;
        QTest::newRow("absent") << QByteArray("W=1") << none << none << none;
    }

    void readsTypedValues()
    {
        QFETCH(QByteArray, line);
        QFETCH(QVariant, asText);
        QFETCH(QVariant, asInteger);
        QFETCH(QVariant, asBoolean);
        ScopedSettings scoped;
        writeFile(scoped.userFile(), "[General]\n" + line + "\n");

        // The three keys share the name V and differ only in type, so one line of the file is read
        // in three ways. What the lambda returns must not stand in for a missing value: in the row
        // "absent" it could supply 0, yet the optional has to be empty.
        const auto text = SettingsStore::stored(SettingKey<QString>{QStringLiteral("V"), Scope::User, [] { return QString(); }});
        // Presence is compared first, and the optional is dereferenced only when it holds
        // something.
        QCOMPARE(text.has_value(), asText.isValid());
        if (text)
            QCOMPARE(*text, asText.toString());
        const auto integer = SettingsStore::stored(SettingKey<int>{QStringLiteral("V"), Scope::User, [] { return 0; }});
        QCOMPARE(integer.has_value(), asInteger.isValid());
        if (integer)
            QCOMPARE(*integer, asInteger.toInt());
        const auto boolean = SettingsStore::stored(SettingKey<bool>{QStringLiteral("V"), Scope::User, [] { return false; }});
        QCOMPARE(boolean.has_value(), asBoolean.isValid());
        if (boolean)
            QCOMPARE(*boolean, asBoolean.toBool());
    }

    void scopesAreSeparate()
    {
        ScopedSettings scoped;
        // Only the machine file is written, so the two keyExists checks must differ.
        writeFile(scoped.machineFile(), "[General]\nDBFile=/machine/books.mdb\n");
        QVERIFY(SettingsStore::keyExists(Scope::Machine));
        QVERIFY(!SettingsStore::keyExists(Scope::User));
        QCOMPARE(SettingsStore::stored(Settings::DBFile).value_or(QString()),
                 QStringLiteral("/machine/books.mdb"));
        // A per-user read never falls back to the machine-wide value.
        QVERIFY(!SettingsStore::stored(SettingKey<QString>{Settings::DBFile.name, Scope::User, [] { return QString(); }}));
    }

    void writesAndReadsBack()
    {
        ScopedSettings scoped;
        SettingsStore::Writer writer(Scope::User);
        QVERIFY(writer.isWritable());
        writer.write(Settings::ShowAuthors, true);
        writer.write(Settings::SearchType, -1);
        const SettingKey<QString> path{QStringLiteral("Path"), Scope::User, [] { return QString(); }};
        // Backslashes and letters outside ASCII are what a text format is most likely to alter, so
        // this value has to come back exactly as given.
        writer.write(path, QStringLiteral("C:\\Docs\\Кириллица"));
        // The reads below run while the writer is still in scope, so the values must be stored by
        // commit() and not by the writer's destructor.
        QCOMPARE(writer.commit(), SettingsStore::WriteResult::Stored);
        QCOMPARE(SettingsStore::stored(Settings::ShowAuthors), std::optional<bool>(true));
        QCOMPARE(SettingsStore::stored(Settings::SearchType), std::optional<int>(-1));
        QCOMPARE(SettingsStore::stored(path).value_or(QString()),
                 QStringLiteral("C:\\Docs\\Кириллица"));
    }

    void checkingWritabilityMakesNothing()
    {
        ScopedSettings scoped;
        const QString folder = QFileInfo(scoped.userFile()).absolutePath();
        // The folder has to be missing at the start, or finding it missing after isWritable()
        // would prove nothing.
        QVERIFY(!QFileInfo::exists(folder));
        SettingsStore::Writer writer(Scope::User);
        QVERIFY(writer.isWritable());
        QVERIFY(!QFileInfo::exists(folder));
        writer.write(Settings::AutoShow, true);
        QCOMPARE(writer.commit(), SettingsStore::WriteResult::Stored);
        QVERIFY(QFileInfo(scoped.userFile()).isFile());
    }
    void writeMachineTextTellsWhatHappened_data()
    {
        QTest::addColumn<QString>("obstacle");
        QTest::addColumn<SettingsStore::WriteResult>("expected");
        QTest::newRow("stored") << QString() << SettingsStore::WriteResult::Stored;
        // The settings folder cannot be made: a plain file stands in its way.
        QTest::newRow("folder blocked by a file") << QStringLiteral("file") << SettingsStore::WriteResult::KeyNotWritable;
        // The key's file is a folder: the key opens, but its file cannot be written.
        QTest::newRow("file is a folder") << QStringLiteral("folder") << SettingsStore::WriteResult::WriteFailed;
    }

    void writeMachineTextTellsWhatHappened()
    {
        QFETCH(QString, obstacle);
        QFETCH(SettingsStore::WriteResult, expected);
        ScopedSettings scoped;
        // "file" puts a plain file where the settings folder would go, so the folder cannot be
        // made. "folder" makes a directory at the path of the settings file itself, parents
        // included, so only the writing fails. An empty obstacle leaves the way free.
        if (obstacle == QLatin1String("file"))
            writeFile(scoped.folder() + QStringLiteral("/machine"), "not a folder");
        else if (obstacle == QLatin1String("folder"))
            QDir().mkpath(scoped.machineFile());
        QCOMPARE(SettingsStore::writeMachineText(Settings::DBFile, QStringLiteral("/x/books.mdb")), expected);
        if (expected == SettingsStore::WriteResult::Stored)
            QCOMPARE(SettingsStore::stored(Settings::DBFile), std::optional<QString>(QStringLiteral("/x/books.mdb")));
    }
};

FOLIO_TEST_MAIN(TestSettingsStore)
#include "tst_settingsstore.moc"
