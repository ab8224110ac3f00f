#pragma once

#include <QString>
#include <QVariant>

#include <optional>

class QWidget;

// The settings store: one key, Vantor/Folio, in two scopes. Machine-wide
// values (the file locations and the service addresses) live in the system
// scope, the per-user view values in the user scope. On Linux these are
// /etc/xdg/Vantor/Folio.conf and ~/.config/Vantor/Folio.conf.
//
// Readers return nothing for a value that is absent or of the wrong type;
// callers fall back to their defaults silently.
class SettingsStore
{
public:
    enum class Scope { Machine, User };

    enum class WriteResult {
        Stored,
        KeyNotWritable, // the key (the settings folder) does not open for writing: passed over in silence
        WriteFailed     // the key opened but its file could not be written
    };

    // Whether the key of the scope exists (opens for reading).
    static bool keyExists(Scope scope);

    static std::optional<QString> readText(Scope scope, const QString &name);
    static std::optional<int> readInteger(Scope scope, const QString &name);
    static std::optional<bool> readBoolean(Scope scope, const QString &name);

    // A batch of writes to one scope, committed (synced) at once.
    class Writer
    {
    public:
        explicit Writer(Scope scope);
        ~Writer();
        bool isWritable() const;
        void writeText(const QString &name, const QString &value);
        void writeInteger(const QString &name, int value);
        void writeBoolean(const QString &name, bool value);
        WriteResult commit();

    private:
        struct Private;
        Private *d;
    };

    // Whether a key that does not open for writing is reported like a failed write.
    enum class UnwritableKey { PassOver, Report };

    // Stores one machine-wide text value; when it cannot be stored, shows the
    // storage-failure message owned by `owner` (for a key that does not open,
    // only when asked). Returns whether it was stored.
    static bool storeMachineText(const QString &name, const QString &value, QWidget *owner,
                                 UnwritableKey unwritableKey = UnwritableKey::PassOver);

    static const QString StorageFailureText;
};

// The names of the stored values, in one place.
namespace SettingNames {
// machine-wide
inline const QString DBFile = QStringLiteral("DBFile");
inline const QString PDFPath = QStringLiteral("PDFPath");
inline const QString UpdateServer = QStringLiteral("UpdateServer");
inline const QString SiteAddress = QStringLiteral("SiteAddress");
inline const QString MailAddress = QStringLiteral("MailAddress");
// per user
inline const QString ShowAnnotations = QStringLiteral("ShowAnnotations");
inline const QString ShowAuthors = QStringLiteral("ShowAuthors");
inline const QString AutoShow = QStringLiteral("AutoShow");
inline const QString SearchType = QStringLiteral("SearchType");
inline const QString SearchState = QStringLiteral("SearchState");
inline const QString SearchWidth = QStringLiteral("SearchWidth");
inline const QString ListState = QStringLiteral("ListState");
inline const QString ListHeight = QStringLiteral("ListHeight");
} // namespace SettingNames
