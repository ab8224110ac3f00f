#pragma once

#include <QElapsedTimer>
#include <QObject>
#include <QPointer>
#include <QProgressDialog>

class CatalogueConnection;
class QWidget;

// Shows how a long catalogue import goes: a progress dialog over the window
// once an import has run for a moment, naming the table being read. The
// import runs inside the connection's open() with no event loop, so each
// report repaints the dialog itself.
class ImportProgress : public QObject
{
    Q_OBJECT

public:
    ImportProgress(CatalogueConnection &catalogue, QWidget *window);
    ~ImportProgress() override;

    // How long an import runs before the dialog comes up.
    static constexpr int ShowAfterMs = 500;

    QProgressDialog *dialog() const { return m_dialog; }

private:
    void report(const QString &table, qint64 rows, qint64 total);
    void finish();

    QWidget *m_window;
    QPointer<QProgressDialog> m_dialog;
    QElapsedTimer m_running;
};
