#pragma once

#include <QList>
#include <QObject>
#include <QString>

#include <functional>
#include <memory>

class BookListController;
class BookListModel;
class BookListView;
class DocumentViewer;
class FullTextResult;
class MissingFileCheck;
class QAction;
class QWidget;

// The document of the book list's current row, shown in the viewer below the
// list: its PDF file is found in the PDF folder (asked for when it is
// missing), loaded unless it is the file already shown, and the page and
// print commands follow whether a document is shown. A row of full-text
// results opens at its first page with a hit, the words found there marked,
// whether or not that document was already shown.
class ShownDocumentController : public QObject
{
    Q_OBJECT

public:
    // What the controller works with; the window owns them.
    struct Parts
    {
        QWidget *owner;       // owns the dialogs and messages
        QWidget *viewerPlace; // where the viewer's control is laid
        BookListView *view;   // whose current row is shown
        BookListModel &books;
        BookListController &bookList;             // whether a list is attached; what its full-text search found
        MissingFileCheck *missingFiles;           // looked for again when the PDF folder changes
        QList<QAction *> documentCommands;        // enabled while a document is shown
        std::function<DocumentViewer *()> viewer; // null until the window has made it
    };

    explicit ShownDocumentController(Parts parts, QObject *parent = nullptr);

    // Shows the current row's document now.
    void show();
    // Shows it once the current event is over (the list's own handlers may
    // not be done with the row yet); dropped while a document is being shown.
    void requestShow();

    // The file shown last, empty before the first.
    QString loadedFile() const { return m_loadedFile; }
    // The viewer is in sight with a document.
    bool isShown() const;

private:
    void load(const QString &path, qint64 bookId);

    Parts m_parts;
    QString m_loadedFile;
    bool m_showing = false;
    // The full-text result whose words are marked in the document shown.
    std::weak_ptr<FullTextResult> m_markedResult;
};
