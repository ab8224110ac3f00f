#pragma once

#include <QObject>
#include <QString>

#include <memory>

class HelperProcess;

// A sound copy of a damaged document, for a file that the engine refused
// or that made it hang: the helper (`folioscope-pdfhelper repair`, with
// qpdf) rebuilds its cross-reference table and its page tree from the
// pages that can be reached, into the user's cache, where it is kept while
// the file stays as it is.
class DocumentRepair : public QObject
{
    Q_OBJECT

public:
    explicit DocumentRepair(QObject *parent = nullptr);
    ~DocumentRepair() override;

    // Where the copy of a file is kept, by its path, size and modification time.
    static QString copyPath(const QString &path);
    // Starts making the copy; `finished` follows. A repair under way is dropped.
    void start(const QString &path);
    void cancel();
    bool isRunning() const;

signals:
    // The copy of `path`, or an empty text when none can be made.
    void finished(const QString &path, const QString &copy);

private:
    std::unique_ptr<HelperProcess> m_process;
};
