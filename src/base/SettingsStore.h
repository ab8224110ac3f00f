#pragma once

#include "base/PathSettings.h"

#include <QDir>
#include <QString>
#include <QStringList>

#include <memory>
#include <optional>

class QSettings;

// The settings store: one key, Vantor/Folio, in two scopes. Machine-wide
// values (the file locations and the service addresses) live in the system
// scope, the per-user view values in the user scope. On Linux these are
// /etc/xdg/Vantor/Folio.conf and ~/.config/Vantor/Folio.conf.
//
// Every stored value is a SettingKey of the table in namespace Settings
// below, which names its scope, its type and its default. Reading a value
// that is absent or of the wrong type gives nothing (`stored`) or the
// key's default (`value`).
enum class SettingScope {
    Machine,
    User
};

template <class T>
struct SettingKey
{
    QString name;
    SettingScope scope;
    using Default = T (*)();
    Default defaultValue;
};

class SettingsStore
{
public:
    using Scope = SettingScope;

    enum class WriteResult {
        Stored,
        KeyNotWritable, // the key (the settings folder) does not open for writing: passed over in silence
        WriteFailed     // the key opened but its file could not be written
    };

    // Whether the key of the scope exists (opens for reading).
    static bool keyExists(Scope scope);

    // The stored value; nothing when absent or of the wrong type. Integers
    // are 32-bit; Booleans are stored as the integers 0 and 1.
    static std::optional<QString> stored(const SettingKey<QString> &key);
    static std::optional<int> stored(const SettingKey<int> &key);
    static std::optional<bool> stored(const SettingKey<bool> &key);
    static std::optional<QStringList> stored(const SettingKey<QStringList> &key);

    // The stored value, else the key's default.
    template <class T>
    static T value(const SettingKey<T> &key)
    {
        return stored(key).value_or(key.defaultValue());
    }

    // A batch of writes to one scope, committed (synced) at once.
    class Writer
    {
    public:
        explicit Writer(Scope scope);
        ~Writer();
        Writer(const Writer &) = delete;
        Writer &operator=(const Writer &) = delete;

        // Whether the key opens for writing: its folder exists or can be
        // made. Checking makes nothing; commit() makes the folder.
        bool isWritable() const;
        void write(const SettingKey<QString> &key, const QString &value);
        void write(const SettingKey<int> &key, int value);
        void write(const SettingKey<bool> &key, bool value);
        void write(const SettingKey<QStringList> &key, const QStringList &value);
        WriteResult commit();

    private:
        Scope m_scope;
        std::unique_ptr<QSettings> m_settings;
    };

    // Stores one machine-wide text value, the check and the write through one
    // opening of the key, so that what the check saw is what the write meets.
    static WriteResult writeMachineText(const SettingKey<QString> &key, const QString &value);

    static const QString StorageFailureText;
};

// Every stored value: name, scope and default, in one table.
namespace Settings {
using Scope = SettingScope;
// machine-wide
inline const SettingKey<QString> DBFile{QStringLiteral("DBFile"), Scope::Machine,
                                        [] { return PathSettings::programFolder() + QStringLiteral("books.mdb"); }};
inline const SettingKey<QString> PDFPath{QStringLiteral("PDFPath"), Scope::Machine,
                                         [] { return PathSettings::programFolder() + QStringLiteral("PDF") + QDir::separator(); }};
inline const SettingKey<QString> UpdateServer{QStringLiteral("UpdateServer"), Scope::Machine,
                                              [] { return QStringLiteral("http://www.vantor.example"); }};
inline const SettingKey<QString> SiteAddress{QStringLiteral("SiteAddress"), Scope::Machine,
                                             [] { return QStringLiteral("www.vantor.example"); }};
inline const SettingKey<QString> MailAddress{QStringLiteral("MailAddress"), Scope::Machine,
                                             [] { return QStringLiteral("info@vantor.example"); }};
// per user
inline const SettingKey<bool> ShowAnnotations{QStringLiteral("ShowAnnotations"), Scope::User, [] { return true; }};
inline const SettingKey<bool> ShowAuthors{QStringLiteral("ShowAuthors"), Scope::User, [] { return false; }};
inline const SettingKey<bool> AutoShow{QStringLiteral("AutoShow"), Scope::User, [] { return false; }};
// Text searches let "е" and "ё" match each other (the command actionIgnoreYo).
inline const SettingKey<bool> IgnoreYo{QStringLiteral("IgnoreYo"), Scope::User, [] { return true; }};
// Catalogue files opened lately, the latest first (RecentTexts).
inline const SettingKey<QStringList> RecentCatalogues{QStringLiteral("RecentCatalogues"), Scope::User,
                                                      [] { return QStringList(); }};
// The texts last searched in the title panel and in the registration-number panel.
inline const SettingKey<QStringList> TitleSearches{QStringLiteral("TitleSearches"), Scope::User,
                                                   [] { return QStringList(); }};
inline const SettingKey<QStringList> RegNoSearches{QStringLiteral("RegNoSearches"), Scope::User,
                                                   [] { return QStringList(); }};
// The queries last searched in the full-text panel.
inline const SettingKey<QStringList> FullTextSearches{QStringLiteral("FullTextSearches"), Scope::User,
                                                      [] { return QStringList(); }};
// The starred documents' registration numbers (Favourites).
inline const SettingKey<QStringList> Favourites{QStringLiteral("Favourites"), Scope::User, [] { return QStringList(); }};
// The search type's number (see SearchType); -1 when none is chosen.
inline const SettingKey<int> SearchType{QStringLiteral("SearchType"), Scope::User, [] { return 0; }};
// A splitter's state (0 open, 1 collapsed) and the size it restores to.
inline const SettingKey<int> SearchState{QStringLiteral("SearchState"), Scope::User, [] { return 0; }};
inline const SettingKey<int> SearchWidth{QStringLiteral("SearchWidth"), Scope::User, [] { return 0; }};
inline const SettingKey<int> ListState{QStringLiteral("ListState"), Scope::User, [] { return 0; }};
inline const SettingKey<int> ListHeight{QStringLiteral("ListHeight"), Scope::User, [] { return 0; }};
// The viewer's side pane (0 shown, 1 hidden) and its width; 0 for the width the viewer chooses.
inline const SettingKey<int> ViewerPaneState{QStringLiteral("ViewerPaneState"), Scope::User, [] { return 0; }};
inline const SettingKey<int> ViewerPaneWidth{QStringLiteral("ViewerPaneWidth"), Scope::User, [] { return 0; }};
// How the viewer lays its pages out (ViewerBackend::PageLayout: 0 one below
// the other, 1 one at a time, 2 two side by side, 3 as a book) and whether
// it draws them for the dark.
inline const SettingKey<int> ViewerPageLayout{QStringLiteral("ViewerPageLayout"), Scope::User, [] { return 0; }};
inline const SettingKey<bool> ViewerNightMode{QStringLiteral("ViewerNightMode"), Scope::User, [] { return false; }};
// Where each document was left in the viewer (page and zoom), the latest first.
inline const SettingKey<QString> DocumentPlaces{QStringLiteral("DocumentPlaces"), Scope::User, [] { return QString(); }};
} // namespace Settings
