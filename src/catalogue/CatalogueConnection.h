#pragma once

#include "catalogue/CatalogueError.h"

#include <QList>
#include <QObject>
#include <QString>
#include <QStringList>
#include <QVariant>

#include <chrono>
#include <functional>
#include <memory>

// A result read whole: the column names as the statement gives them and the
// rows in the order returned. A database NULL is a null QVariant; text is a
// QString (the empty text is a non-null empty QString), integers are qint64,
// floating-point values double.
struct CatalogueResult
{
    QStringList columns;
    QList<QVariantList> rows;

    // Index of a column, matched without regard to letter case; -1 if absent.
    int columnIndex(const QString &name) const;
};

// A statement compiled once and run many times with bound parameters
// ("?" placeholders, bound in order).
class CatalogueStatement
{
public:
    CatalogueStatement();
    ~CatalogueStatement();
    CatalogueStatement(CatalogueStatement &&) noexcept;
    CatalogueStatement &operator=(CatalogueStatement &&) noexcept;

    bool isValid() const;
    CatalogueResult run(const QVariantList &parameters = {});

private:
    friend class CatalogueConnection;
    struct Private;
    std::unique_ptr<Private> d;
};

// The one connection to the catalogue: the .mdb file is imported (once per
// version of the file) into an SQLite cache that is then opened read-only,
// with Jet's text semantics (case-insensitive names, comparison, ordering
// and LIKE) registered on it.
class CatalogueConnection : public QObject
{
    Q_OBJECT

public:
    explicit CatalogueConnection(QObject *parent = nullptr);
    ~CatalogueConnection() override;

    // The catalogue file that open() uses; changing it takes effect at the next open().
    void setDatabaseFile(const QString &path);
    QString databaseFile() const;

    // How long one import may take before it is given up (60 s unless set).
    void setImportTimeLimit(std::chrono::milliseconds limit);

    // How open() and importTo() wait for an import: unless set, `import`
    // runs within the call. A window sets one that runs `import` on a
    // thread of its own and keeps answering until it ends; the wait
    // returns once `import` has returned and throws what `import` threw.
    using ImportWait = std::function<void(const std::function<void()> &import)>;
    void setImportWait(ImportWait wait);

    // open() checks the copy's header, schema and row counts against what
    // its import recorded, and imports it again when they differ. Every page
    // is checked too: before open() returns (BeforeUse, unless set), or on
    // a thread of its own while the connection is used (Background), which
    // reads the whole file; a damaged copy found then is removed, every
    // statement fails from then on, and copyDamaged() tells it: reopening
    // imports the catalogue again.
    enum class PageCheck {
        BeforeUse,
        Background
    };
    void setPageCheck(PageCheck check);

    // Imports the catalogue if its cache is missing or stale, then opens the
    // cache. Throws CatalogueError with a clear text on any failure. An open
    // connection is closed first, so open() also reopens.
    void open();
    // Opens, read-only, a copy that another connection has made and opened
    // (its openedFile()): a second connection for a thread of its own. The
    // copy does not change while open. Throws CatalogueError.
    void openCopy(const QString &file);
    // A statement running on this connection stops with a CatalogueError
    // soon after `cancelled` answers true (asked now and then while it runs).
    void setCancelCheck(std::function<bool()> cancelled);
    // Closes the connection; every prepared statement becomes invalid.
    // Emits closed() when it was open.
    void close();
    bool isOpen() const;
    // The SQLite file that the open connection reads; empty when closed.
    QString openedFile() const;

    // Imports the catalogue file into the SQLite file `target` the same way
    // open() fills its cache; needs no open connection. A `target` that is
    // the catalogue itself, not a regular file, or a file this program did
    // not make is refused (CatalogueImport::checkTarget).
    void importTo(const QString &target);

    // Runs one statement that returns rows and reads the whole result.
    CatalogueResult query(const QString &sql);
    // Compiles a statement for repeated runs.
    CatalogueStatement prepare(const QString &sql);

signals:
    void closed();
    // open() has opened the catalogue (again): what reads it may read it anew.
    void opened();
    // The background check found the open copy damaged (the message says
    // which file and what is wrong); emitted in the connection's thread.
    void copyDamaged(const QString &message);
    // While open() or importTo() imports the catalogue: the table being
    // read, its rows read so far and its row count. Emitted from the
    // thread the import runs on (see setImportWait()).
    void importProgress(const QString &table, qint64 rows, qint64 total);
    // The import has ended, whether it succeeded or not.
    void importFinished();

private:
    struct Private;
    std::unique_ptr<Private> d;
};
