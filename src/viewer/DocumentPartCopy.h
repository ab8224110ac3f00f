#pragma once

#include <QList>
#include <QObject>
#include <QString>

#include <memory>

class HelperProcess;

// Some pages of a document written as a PDF file of their own, the pages
// themselves with their text and drawing (`folioscope-pdfhelper extract`,
// with qpdf), in the background: what a part of a document printed to a
// file gets, as the whole document gets its own file.
class DocumentPartCopy : public QObject
{
    Q_OBJECT

public:
    explicit DocumentPartCopy(QObject *parent = nullptr);
    ~DocumentPartCopy() override;

    // Writes the `pages` (from 1, in this order) of `path` to `target`,
    // replacing a file there; `finished` follows.
    void start(const QString &path, const QString &target, const QList<int> &pages);
    // The helper's argument for the pages: "2-4,7".
    static QString pageList(const QList<int> &pages);

signals:
    void finished(bool written);

private:
    std::unique_ptr<HelperProcess> m_process;
};
