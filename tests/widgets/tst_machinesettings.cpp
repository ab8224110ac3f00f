#include "widgets/MachineSettings.h"
#include "TestMain.h"

#include "TestEnvironment.h"

#include <QDir>
#include <QFile>
#include <QWidget>
#include <QtTest>

class TestMachineSettings : public QObject
{
    Q_OBJECT

private slots:
    void unwritableKeyIsPassedOverInSilence()
    {
        ScopedSettings scoped;
        // The settings folder cannot be created: a plain file stands in its way.
        writeFile(scoped.folder() + QStringLiteral("/machine"), "not a folder");
        QWidget owner;
        QString seen;
        answerNextMessageBox(QStringLiteral("ОК"), &seen, 500);
        QVERIFY(!MachineSettings::storeText(Settings::DBFile, QStringLiteral("x"), &owner));
        QTest::qWait(700);
        QVERIFY2(seen.isEmpty(), qPrintable(seen));
    }

    void failedWriteShowsTheStorageMessage()
    {
        ScopedSettings scoped;
        // The key's file is a folder: it looks writable, but the write fails.
        QDir().mkpath(scoped.machineFile());
        QWidget owner;
        QString seen;
        answerNextMessageBox(QStringLiteral("ОК"), &seen);
        QVERIFY(!MachineSettings::storeText(Settings::DBFile, QStringLiteral("x"), &owner));
        QCOMPARE(seen, QStringLiteral("Невозможно сохранить настройки в системном реестре.\n\n"
                                      "Чтобы сохранить настройки, Вы должны иметь права администратора на этом компьютере."));
    }
};

FOLIO_TEST_MAIN(TestMachineSettings)
#include "tst_machinesettings.moc"
