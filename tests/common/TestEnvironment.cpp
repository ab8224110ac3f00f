/*
 * Gives tests private settings, automatic replies to modal dialogs, and test data files. The
 * settings paths are process-wide QSettings state that a ScopedSettings object redirects while it
 * lives. The dialog helpers only arm a timer and return, so a test calls them before the step that
 * opens the dialog; the reply then runs from whichever event loop is spinning.
 */
#include "TestEnvironment.h"

#include <QAbstractButton>
#include <QApplication>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QMessageBox>
#include <QSettings>
#include <QStandardPaths>
#include <QTest>
#include <QTimer>
#include <QPointer>
#include <QWidget>

#include <memory>

ScopedSettings::ScopedSettings()
{
    // QSettings objects that already exist keep their old paths, so this must run before the code
    // under test creates its own.
    QSettings::setPath(QSettings::NativeFormat, QSettings::SystemScope, m_dir.path() + QStringLiteral("/machine"));
    QSettings::setPath(QSettings::NativeFormat, QSettings::UserScope, m_dir.path() + QStringLiteral("/user"));
    QStandardPaths::setTestModeEnabled(true);
}

ScopedSettings::~ScopedSettings()
{
    // Nothing of a test may reach the real settings afterwards either.
    QSettings::setPath(QSettings::NativeFormat, QSettings::SystemScope, QStringLiteral("/nonexistent/machine"));
    QSettings::setPath(QSettings::NativeFormat, QSettings::UserScope, QStringLiteral("/nonexistent/user"));
}

QString ScopedSettings::machineFile() const
{
    return m_dir.path() + QStringLiteral("/machine/Vantor/Folio.conf");
}

QString ScopedSettings::userFile() const
{
    return m_dir.path() + QStringLiteral("/user/Vantor/Folio.conf");
}

void answerNextModal(std::function<void(QWidget *)> act, int timeoutMs)
{
    // A dialog that was answered may still be on screen for a moment: it is
    // never answered twice.
    static QList<QPointer<QWidget>> answered;
    auto *timer = new QTimer(qApp);
    auto elapsed = std::make_shared<int>(0);
    timer->setInterval(20);
    QObject::connect(timer, &QTimer::timeout, timer, [timer, act, elapsed, timeoutMs] {
        *elapsed += timer->interval();
        QWidget *modal = QApplication::activeModalWidget();
        // An unseen modal (holding the input while a catalogue imports) asks nothing.
        if (modal && modal->isVisible() && !modal->testAttribute(Qt::WA_DontShowOnScreen) && !answered.contains(modal)) {
            // QPointer turns null when the dialog is destroyed, so a later dialog at the same
            // address is not taken for an answered one.
            answered.append(modal);
            // Stopped before act runs, because act may spin an event loop in which another tick
            // would answer a second dialog.
            timer->stop();
            timer->deleteLater();
            act(modal);
        } else if (*elapsed > timeoutMs) {
            // Elapsed time is counted in ticks of 20 ms: with a limit of 10000 the 501st tick, at
            // 10020, gives up silently.
            timer->stop();
            timer->deleteLater();
        }
    });
    timer->start();
}

void answerNextMessageBox(const QString &buttonText, QString *seenText, int timeoutMs)
{
    // seenText is written later, from the timer, so the string must outlive the wait.
    answerNextModal([buttonText, seenText](QWidget *modal) {
        auto *box = qobject_cast<QMessageBox *>(modal);
        if (!box) {
            modal->close();
            return;
        }
        if (seenText)
            *seenText = box->text();
        for (QAbstractButton *button : box->buttons()) {
            // The match is exact, including any & that marks a mnemonic.
            if (button->text() == buttonText) {
                button->click();
                return;
            }
        }
        // Without a matching button the box is still dismissed, so a blocking exec() can return.
        box->reject();
    },
                    timeoutMs);
}

QString fixturePath(const QString &name)
{
    const QString kept = QStringLiteral(FOLIOSCOPE_FIXTURES_DIR "/") + name;
    const QString unpacked = QStringLiteral(FOLIOSCOPE_UNPACKED_FIXTURES_DIR "/") + name;
    if (QFileInfo::exists(unpacked) && !QFileInfo::exists(kept))
        return unpacked;
    // A missing file is named here; the test itself then fails on opening it.
    if (!QFileInfo::exists(kept))
        qWarning("test data file missing: %s (nor %s)", qPrintable(kept), qPrintable(unpacked));
    return kept;
}

void writeFile(const QString &path, const QByteArray &content)
{
    QDir().mkpath(QFileInfo(path).absolutePath());
    QFile file(path);
    // On failure QVERIFY returns from this helper only; the calling test function carries on.
    QVERIFY(file.open(QIODevice::WriteOnly | QIODevice::Truncate));
    file.write(content);
}
