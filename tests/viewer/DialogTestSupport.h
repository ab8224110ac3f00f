#pragma once

// What the tests of the file-location dialogs share: machine-wide settings
// that cannot be stored (and the message-box spy of tests/common).

#include "MessageBoxSpy.h"
#include "TestEnvironment.h"

#include <QAbstractButton>
#include <QApplication>
#include <QDialog>
#include <QDir>
#include <QFile>
#include <QMessageBox>
#include <QPushButton>
#include <QTest>
#include <QTimer>

// Ways in which the machine-wide settings cannot take a value.
enum class StoreFault {
    KeyNotWritable, // the key does not open for writing
    WriteFails      // the key opens, the write fails
};

inline bool breakMachineStore(const ScopedSettings &settings, StoreFault fault)
{
    const QString file = settings.machineFile();
    const QString folder = QFileInfo(file).absolutePath();
    if (!QDir().mkpath(QFileInfo(folder).absolutePath()))
        return false;
    if (fault == StoreFault::KeyNotWritable) {
        // A plain file where the key's folder should be: not even root can create it.
        QFile blocker(folder);
        return blocker.open(QIODevice::WriteOnly);
    }
    // A settings file that does not parse: it opens, but the store refuses
    // to write over it.
    if (!QDir().mkpath(folder))
        return false;
    QFile broken(file);
    return broken.open(QIODevice::WriteOnly) && broken.write("[General\n") > 0;
}

// The ways of closing a dialog other than OK.
enum class CloseWay {
    Cancel,
    Esc,
    CloseBox
};

inline void addCloseWays()
{
    QTest::addColumn<CloseWay>("way");
    QTest::newRow("Cancel") << CloseWay::Cancel;
    QTest::newRow("Esc") << CloseWay::Esc;
    QTest::newRow("close box") << CloseWay::CloseBox;
}

inline void closeBy(QDialog &dialog, CloseWay way)
{
    switch (way) {
    case CloseWay::Cancel:
        dialog.findChild<QPushButton *>(QStringLiteral("cancelButton"))->click();
        break;
    case CloseWay::Esc:
        QTest::keyClick(dialog.focusWidget() ? dialog.focusWidget() : &dialog, Qt::Key_Escape);
        break;
    case CloseWay::CloseBox:
        dialog.close();
        break;
    }
}
