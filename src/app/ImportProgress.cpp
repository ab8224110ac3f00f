#include "app/ImportProgress.h"

#include "catalogue/CatalogueConnection.h"

#include <QDialog>
#include <QKeyEvent>
#include <QThread>
#include <QTimer>

#include <exception>
#include <memory>

ImportProgress::ImportProgress(CatalogueConnection &catalogue, QWidget *window)
    : QObject(window), m_catalogue(&catalogue), m_window(window)
{
    // The progress comes from the import's thread: queued to this one.
    connect(&catalogue, &CatalogueConnection::importProgress, this, &ImportProgress::report, Qt::QueuedConnection);
    catalogue.setImportWait([this](const std::function<void()> &import) { wait(import); });
}

ImportProgress::~ImportProgress()
{
    if (m_catalogue)
        m_catalogue->setImportWait({});
    delete m_dialog;
}

void ImportProgress::wait(const std::function<void()> &import)
{
    // Timers and queued work keep running meanwhile; an open() reached from
    // them must not import the same catalogue a second time at once.
    if (m_waiting)
        throw CatalogueError(QStringLiteral("Каталог уже читается, дождитесь конца импорта"));
    m_waiting = true;
    m_ended = false;
    m_table.clear();
    m_rows = m_total = 0;

    std::exception_ptr failure;
    std::unique_ptr<QThread> thread(QThread::create([&import, &failure] {
        try {
            import();
        } catch (...) {
            failure = std::current_exception();
        }
    }));
    connect(thread.get(), &QThread::finished, this, &ImportProgress::importEnded, Qt::QueuedConnection);

    // An unseen modal dialog holds the window's input for as long as the
    // import runs; its loop is the one that keeps the window answering.
    // The progress comes up as its child a moment later, so that a short
    // import flashes nothing.
    QDialog pause(m_window);
    pause.setObjectName(QStringLiteral("importPause"));
    pause.setAttribute(Qt::WA_DontShowOnScreen);
    pause.setWindowModality(Qt::ApplicationModal);
    // Over the window, so that the progress, its child, is centred on it.
    if (m_window)
        pause.setGeometry(m_window->geometry());
    m_pause = &pause;
    QTimer::singleShot(ShowAfterMs, &pause, [this] { showDialog(); });
    thread->start();
    pause.exec();
    m_pause = nullptr;
    // Returns at once unless the loop above was left early (the program
    // quits): the import's references live in this frame.
    thread->wait();
    delete m_dialog;
    m_waiting = false;
    if (failure)
        std::rethrow_exception(failure);
}

void ImportProgress::importEnded()
{
    m_ended = true;
    if (m_pause)
        m_pause->accept();
}

void ImportProgress::showDialog()
{
    // Not modal itself, or each new value would pump events: the unseen
    // dialog, its parent, holds the input.
    m_dialog = new QProgressDialog(m_pause);
    m_dialog->setObjectName(QStringLiteral("importProgressDialog"));
    m_dialog->setWindowTitle(QStringLiteral("Импорт каталога"));
    m_dialog->setCancelButton(nullptr);
    m_dialog->setAutoClose(false);
    m_dialog->setAutoReset(false);
    // The import cannot be stopped halfway: Escape and the close button do nothing.
    m_dialog->installEventFilter(this);
    report(m_table, m_rows, m_total);
    m_dialog->show();
}

bool ImportProgress::eventFilter(QObject *watched, QEvent *event)
{
    // Only the progress dialog is watched; it is asked by its type, as it may
    // be part way through its destruction (a plain QDialog by then).
    if (qobject_cast<QProgressDialog *>(watched)) {
        if (event->type() == QEvent::Close && event->spontaneous())
            return true;
        if (event->type() == QEvent::KeyPress && static_cast<QKeyEvent *>(event)->key() == Qt::Key_Escape)
            return true;
    }
    return QObject::eventFilter(watched, event);
}

void ImportProgress::report(const QString &table, qint64 rows, qint64 total)
{
    m_table = table;
    m_rows = rows;
    m_total = total;
    if (!m_dialog)
        return;
    m_dialog->setLabelText(m_table.isEmpty() ? QStringLiteral("Каталог читается впервые или изменился.")
                                             : QStringLiteral("Каталог читается впервые или изменился.\nТаблица %1: %2 из %3")
                                                   .arg(table)
                                                   .arg(rows)
                                                   .arg(total));
    m_dialog->setMaximum(int(qMin<qint64>(total, INT_MAX)));
    m_dialog->setValue(int(qMin<qint64>(rows, total)));
}
