#pragma once

#include "base/ThreadJobs.h"
#include "booklist/BookRowMarks.h"

#include <QHash>
#include <QObject>

class BookListModel;

// Which documents of the book list have no PDF file in the PDF folder. The
// folders are read on a thread of their own, each folder listed once, so
// that neither loading the list nor moving in it waits for the disc; the
// rows found without a file are marked (an icon beside the registration
// number, the title greyed, a tool tip naming the file) when the check ends.
class MissingFileCheck : public QObject, public BookRowMarks
{
    Q_OBJECT

public:
    explicit MissingFileCheck(BookListModel &books);
    ~MissingFileCheck() override;

    // Checks the rows the list holds now against the folder; a check still
    // running is dropped. A new list (the model reset) drops the marks.
    void start(const QString &pdfFolder);
    bool isRunning() const;
    int missingCount() const { return int(m_missing.size()); }
    // The expected file of a document found without it; empty otherwise.
    QString missingFile(qint64 bookId) const;

    QVariant mark(const BookRecord &record, int column, int role) const override;

signals:
    void finished(int missing);

private:
    void drop();
    void takeResult(QHash<qint64, QString> missing);

    BookListModel &m_books;
    QString m_pdfFolder;              // the folder of the last check
    QHash<qint64, QString> m_missing; // Book_ID -> the base name of the file looked for
    ThreadJobs *m_jobs;
};
