#pragma once

#include <QElapsedTimer>
#include <QObject>
#include <QPointer>
#include <QProgressDialog>

#include <functional>

class CatalogueConnection;
class QDialog;
class QWidget;

// Runs a catalogue's import on a thread of its own and shows how it goes:
// a progress dialog over the window once the import has run for a moment,
// naming the table being read. Meanwhile the window keeps painting and
// answering while its input waits: a modal dialog holds it, an unseen one
// until the progress comes up.
class ImportProgress : public QObject
{
    Q_OBJECT

public:
    ImportProgress(CatalogueConnection &catalogue, QWidget *window);
    ~ImportProgress() override;

    // How long an import runs before the dialog comes up.
    static constexpr int ShowAfterMs = 500;

    QProgressDialog *dialog() const { return m_dialog; }

    // Runs `import` on a thread of its own and returns when it has ended,
    // throwing what it threw. An import is not started within another.
    void wait(const std::function<void()> &import);

protected:
    bool eventFilter(QObject *watched, QEvent *event) override;

private:
    void report(const QString &table, qint64 rows, qint64 total);
    void importEnded();
    void showDialog();

    QPointer<CatalogueConnection> m_catalogue;
    QWidget *m_window;
    QPointer<QProgressDialog> m_dialog;
    QPointer<QDialog> m_pause;
    bool m_waiting = false;
    bool m_ended = false;
    QString m_table;
    qint64 m_rows = 0;
    qint64 m_total = 0;
};
