#pragma once

#include <QObject>
#include <QString>

#include <memory>

class HelperProcess;

// The whole text of a document for the clipboard, read in the helper
// (`folioscope-pdfhelper lines FILE`): each page as a reader copies it, its
// lines kept, the pages apart by an empty line. A long document takes a
// while; the window answers meanwhile.
class DocumentTextCopy : public QObject
{
    Q_OBJECT

public:
    explicit DocumentTextCopy(QObject *parent = nullptr);
    ~DocumentTextCopy() override;

    // The helper run; by default the one beside the running program.
    void setHelper(const QString &path) { m_helper = path; }
    // Starts reading a file; a reading under way is dropped.
    void start(const QString &path);
    void cancel();
    bool isRunning() const;

signals:
    // The text read; empty when the file could not be read.
    void finished(const QString &text);

private:
    QString m_helper;
    std::unique_ptr<HelperProcess> m_process;
};
