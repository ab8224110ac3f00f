#pragma once

#include "viewer/DocumentPlaces.h"
#include "viewer/DocumentProbe.h"
#include "viewer/ViewerControl.h"

#include <QList>
#include <QObject>
#include <QPointer>
#include <QString>
#include <QStringList>
#include <QTimer>

#include <functional>
#include <memory>
#include <optional>
#include <stdexcept>

class DocumentPrinter;
class QWidget;
class ViewerBackend;

// No viewer backend of this machine can show a PDF document.
class NoPdfViewerError : public std::runtime_error
{
public:
    static const QString Text;
    NoPdfViewerError();
};

// The program's only access to the PDF viewer. It chooses, once, the first
// viewer backend that works on this machine and from then on offers one
// fixed set of operations: the control, loading a file, the four page moves
// and printing through the print dialog. Its callers decide when to call:
// an operation with no document shown simply does nothing.
class DocumentViewer : public QObject
{
    Q_OBJECT

public:
    using BackendFactory = std::function<std::unique_ptr<ViewerBackend>()>;

    // The backends tried in order: Qt PDF.
    static QList<BackendFactory> standardBackends();

    // Creates the control with no parent; `owner` owns the dialogs of printing.
    // Throws NoPdfViewerError when no backend is usable.
    explicit DocumentViewer(QWidget *owner);
    // Tries the backends in order: the first one that is created and renders
    // a tiny built-in document is used; the others are dropped in silence.
    DocumentViewer(QWidget *owner, const QList<BackendFactory> &candidates);
    ~DocumentViewer() override;

    ViewerControl *control() const;
    // Opens a file where it was left the last time (page and zoom): first in the helper's probe (the control says
    // «Открывается…» meanwhile, with a cancel), then, when the probe passed,
    // in the viewer itself; a file that the probe found damaged or that
    // held its engine up, with the backend's second engine, which also
    // tries a file whose probe is slow to answer. `openFinished` follows, at once for a file
    // probed before.
    void loadFile(const QString &path);
    // Opens a file as loadFile does and shows it at a page (from 0) with
    // texts found and marked there: for a caller that found them itself.
    // The document already shown (or being opened) is not opened again.
    void loadFileAt(const QString &path, int page, const QStringList &texts);
    bool isOpening() const;
    // The file asked for last.
    QString loadedPath() const { return m_loadedPath; }
    void goToFirstPage();
    void goToLastPage();
    void goToNextPage();
    void goToPreviousPage();
    void printWithDialog();
    // Copies the shown document's file where the user chooses.
    void saveCopy();
    // Copies it to `target`, replacing a file there; says so when it cannot.
    bool saveCopyTo(const QString &target);
    static const QString SaveCopyFailedText;

    ViewerBackend &backend() const { return *m_backend; }
    DocumentProbe &probe() const { return *m_probe; }
    DocumentPrinter &printer() const { return *m_printer; }

signals:
    // The file asked for last is shown, or its failure is.
    void openFinished(const QString &path);

private:
    void openProbed(const QString &path, const DocumentProbe::Verdict &verdict);
    // Whether a file refused for this reason may still be read by the second
    // engine: damage, a crash, a hang.
    static bool isDamage(const QString &reason);
    // Opens m_loadedPath with the backend's second engine, refused by the first for `refusal`.
    void openWithSecondEngine(const QString &refusal);
    // Both engines were tried at once and the second refused: the probe's verdict stands.
    void decideByProbe(const DocumentProbe::Verdict &verdict);
    // The file asked for last is open in the backend, or cannot be: why.
    void showLoaded(const QString &reason);
    void rememberShownPlace();
    void restorePlace(const QString &path);
    static bool isUsable(ViewerBackend &backend);
    int shownPageCount() const;

    QWidget *m_owner;
    std::unique_ptr<ViewerBackend> m_backend;
    QPointer<ViewerControl> m_control;
    QString m_loadedPath;
    // The backend is opening m_loadedPath.
    bool m_loading = false;
    // Where loadFileAt wants the document shown once it is open.
    int m_startPage = 0;
    // The document asks to be opened with its outline in sight.
    bool m_opensWithOutline = false;
    QStringList m_startTexts;
    DocumentProbe *m_probe;
    // Why the probe refused m_loadedPath, while the second engine tries it:
    // what is told when that engine refuses it too.
    QString m_refusal;
    // A probe slow to answer has the second engine try the file meanwhile
    // (m_overtaken); should that engine refuse it, the probe decides
    // (m_secondRefused until it answers; m_lateVerdict, an answer that came
    // while the second engine was still opening the file).
    QTimer m_slowProbe;
    bool m_overtaken = false;
    bool m_secondRefused = false;
    std::optional<DocumentProbe::Verdict> m_lateVerdict;
    // The document on show, whose place is remembered when another comes.
    QString m_shownPath;
    DocumentPlaces m_places;
    DocumentPrinter *m_printer;
};
