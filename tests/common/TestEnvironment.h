#pragma once

#include <QString>
#include <QTemporaryDir>

#include <functional>

class QWidget;

// Settings of both scopes, redirected into a temporary folder for one test.
class ScopedSettings
{
public:
    ScopedSettings();
    ~ScopedSettings();
    QString machineFile() const; // the machine-wide settings file
    QString userFile() const;    // the per-user settings file
    QString folder() const { return m_dir.path(); }

private:
    QTemporaryDir m_dir;
};

// Answers the next modal dialog or message box: once one is shown, `act` is
// called with it (for example to click a button). Polls until `timeoutMs`.
void answerNextModal(std::function<void(QWidget *)> act, int timeoutMs = 10000);

// Clicks the button of the active message box whose text is `buttonText`.
void answerNextMessageBox(const QString &buttonText, QString *seenText = nullptr, int timeoutMs = 10000);

// A file of the test data (tests/data/, or unpacked into the build) by name.
QString fixturePath(const QString &name);

// Writes `content` to `path`, making its folder; fails the test when it cannot.
void writeFile(const QString &path, const QByteArray &content);
