#include "app/ShownDocumentController.h"

#include "app/BookListController.h"
#include "base/PathSettings.h"
#include "booklist/BookListModel.h"
#include "booklist/BookListView.h"
#include "booklist/MissingFileCheck.h"
#include "catalogue/DocumentFile.h"
#include "catalogue/RegularFile.h"
#include "fulltext/FullTextResult.h"
#include "viewer/DocumentViewer.h"
#include "viewer/MissingFileDialog.h"
#include "viewer/ViewerControl.h"
#include "widgets/MessageBoxes.h"

#include <QAction>
#include <QDir>
#include <QLayout>
#include <QScopeGuard>

ShownDocumentController::ShownDocumentController(Parts parts, QObject *parent)
    : QObject(parent), m_parts(std::move(parts))
{
}

bool ShownDocumentController::isShown() const
{
    DocumentViewer *viewer = m_parts.viewer();
    return viewer && !m_loadedFile.isEmpty() && viewer->control()->isVisibleTo(m_parts.viewerPlace);
}

void ShownDocumentController::requestShow()
{
    QMetaObject::invokeMethod(
        this,
        [this] {
            if (!m_showing)
                show();
        },
        Qt::QueuedConnection);
}

void ShownDocumentController::show()
{
    DocumentViewer *viewer = m_parts.viewer();
    if (m_showing || !m_parts.bookList.isAttached() || !viewer)
        return;
    QWidget *control = viewer->control();
    if (!control->parentWidget()) {
        control->setParent(m_parts.viewerPlace);
        m_parts.viewerPlace->layout()->addWidget(control);
        viewer->control()->followInTabOrder(m_parts.view);
        control->show();
    }
    const BookRecord *record = m_parts.view->currentRecord();
    if (!record)
        return;
    const QString base = DocumentFile::baseName(record->pdfName, record->regNo);
    if (base.isEmpty())
        return;

    m_showing = true;
    const auto clearShowing = qScopeGuard([this] { m_showing = false; });

    QString path = DocumentFile::path(PathSettings::current().pdfFolder, base);
    if (const std::optional<QString> kind = RegularFile::otherKind(path)) {
        // A named pipe would block whoever opens it, a device never ends:
        // what lies there is told, and nothing opens it.
        MessageBoxes::error(m_parts.owner, QStringLiteral("Файл документа %1 не открыт: это %2, а не файл.").arg(QDir::toNativeSeparators(path), *kind));
        control->setVisible(false);
    } else if (DocumentFile::isPresent(path)) {
        control->setVisible(true);
    } else {
        MissingFileDialog dialog(m_parts.owner);
        dialog.FileName = base + QStringLiteral(".pdf");
        if (dialog.exec() == QDialog::Accepted) {
            m_parts.missingFiles->start(PathSettings::current().pdfFolder);
            path = DocumentFile::path(PathSettings::current().pdfFolder, base);
            control->setVisible(true);
        } else {
            control->setVisible(false);
        }
    }
    // The focus stays where it was, in the list as a mail reader's preview
    // leaves it, so that Down goes on to the next row; Tab or a click takes
    // it into the page.
    const bool shown = control->isVisibleTo(m_parts.viewerPlace);
    if (shown && path != m_loadedFile) {
        m_loadedFile = path;
        load(path, record->bookId);
    } else if (shown && m_markedResult.lock() != m_parts.bookList.foundText()) {
        // The document on show, found by a new full-text search: its words marked.
        load(path, record->bookId);
    }
    for (QAction *command : m_parts.documentCommands)
        command->setEnabled(shown);
}

void ShownDocumentController::load(const QString &path, qint64 bookId)
{
    // A document found in its text opens at its first page with a hit, the
    // words found there marked (F3 goes on to the next).
    DocumentViewer *viewer = m_parts.viewer();
    const std::shared_ptr<FullTextResult> &found = m_parts.bookList.foundText();
    const FullTextHit *hit = m_parts.books.hasSnippets() && found ? found->hit(bookId) : nullptr;
    const QStringList words = hit ? found->foundWords(bookId) : QStringList();
    m_markedResult = found;
    if (hit && !words.isEmpty())
        viewer->loadFileAt(path, hit->page - 1, words);
    else if (path != viewer->loadedPath())
        viewer->loadFile(path);
}
