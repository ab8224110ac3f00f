#include "base/SettingsStore.h"

#include <QDir>
#include <QFileInfo>
#include <QSettings>

namespace {

std::unique_ptr<QSettings> openSettings(SettingsStore::Scope scope)
{
    auto settings = std::make_unique<QSettings>(
        QSettings::NativeFormat,
        scope == SettingsStore::Scope::Machine ? QSettings::SystemScope : QSettings::UserScope,
        QStringLiteral("Vantor"), QStringLiteral("Folio"));
    // A per-user read must not see machine-wide values, and the reverse.
    settings->setFallbacksEnabled(false);
    return settings;
}

std::optional<qlonglong> toInteger(const QVariant &value)
{
    switch (value.typeId()) {
    case QMetaType::Int:
    case QMetaType::UInt:
    case QMetaType::LongLong:
    case QMetaType::ULongLong:
        return value.toLongLong();
    case QMetaType::QString: {
        bool ok = false;
        const qlonglong number = value.toString().trimmed().toLongLong(&ok, 10);
        if (ok)
            return number;
        return std::nullopt;
    }
    default:
        return std::nullopt;
    }
}

} // namespace

const QString SettingsStore::StorageFailureText = QStringLiteral(
    "Невозможно сохранить настройки в системном реестре.\r\r"
    "Чтобы сохранить настройки, Вы должны иметь права администратора на этом компьютере.");

bool SettingsStore::keyExists(Scope scope)
{
    const auto settings = openSettings(scope);
    return QFileInfo::exists(settings->fileName()) || !settings->allKeys().isEmpty();
}

std::optional<QString> SettingsStore::stored(const SettingKey<QString> &key)
{
    const QVariant value = openSettings(key.scope)->value(key.name);
    if (value.typeId() != QMetaType::QString)
        return std::nullopt;
    return value.toString();
}

std::optional<int> SettingsStore::stored(const SettingKey<int> &key)
{
    const auto number = toInteger(openSettings(key.scope)->value(key.name));
    // A stored value is a 32-bit number; anything wider is of the wrong type.
    if (!number || *number < std::numeric_limits<qint32>::min() || *number > std::numeric_limits<quint32>::max())
        return std::nullopt;
    return static_cast<qint32>(static_cast<quint32>(*number & 0xffffffff));
}

std::optional<bool> SettingsStore::stored(const SettingKey<bool> &key)
{
    const auto number = stored(SettingKey<int>{key.name, key.scope, [] { return 0; }});
    if (!number)
        return std::nullopt;
    return *number != 0;
}

std::optional<QStringList> SettingsStore::stored(const SettingKey<QStringList> &key)
{
    const QVariant value = openSettings(key.scope)->value(key.name);
    // The settings file keeps a list of one as a plain text.
    if (value.typeId() == QMetaType::QStringList)
        return value.toStringList();
    if (value.typeId() == QMetaType::QString)
        return value.toString().isEmpty() ? QStringList() : QStringList{value.toString()};
    return std::nullopt;
}

SettingsStore::Writer::Writer(Scope scope)
    : m_scope(scope), m_settings(openSettings(scope)) {}

SettingsStore::Writer::~Writer() = default;

// The key is the settings folder, the values live in its file: the key opens
// for writing when the folder exists, or when the nearest folder above it
// that exists is one we may write into (so it can be made); a write fails
// when the file then cannot be written.
bool SettingsStore::Writer::isWritable() const
{
    QFileInfo folder(QFileInfo(m_settings->fileName()).absolutePath());
    if (folder.isDir())
        return true;
    while (!folder.exists() && !folder.isRoot())
        folder = QFileInfo(folder.absolutePath());
    return folder.isDir() && folder.isWritable();
}

void SettingsStore::Writer::write(const SettingKey<QString> &key, const QString &value)
{
    Q_ASSERT(key.scope == m_scope);
    m_settings->setValue(key.name, value);
}

void SettingsStore::Writer::write(const SettingKey<int> &key, int value)
{
    Q_ASSERT(key.scope == m_scope);
    m_settings->setValue(key.name, value);
}

void SettingsStore::Writer::write(const SettingKey<bool> &key, bool value)
{
    Q_ASSERT(key.scope == m_scope);
    m_settings->setValue(key.name, value ? 1 : 0);
}

void SettingsStore::Writer::write(const SettingKey<QStringList> &key, const QStringList &value)
{
    Q_ASSERT(key.scope == m_scope);
    m_settings->setValue(key.name, value);
}

SettingsStore::WriteResult SettingsStore::Writer::commit()
{
    if (!isWritable() || !QDir().mkpath(QFileInfo(m_settings->fileName()).absolutePath()))
        return WriteResult::KeyNotWritable;
    if (!m_settings->isWritable())
        return WriteResult::WriteFailed;
    m_settings->sync();
    return m_settings->status() == QSettings::NoError ? WriteResult::Stored : WriteResult::WriteFailed;
}

SettingsStore::WriteResult SettingsStore::writeMachineText(const SettingKey<QString> &key, const QString &value)
{
    Writer writer(Scope::Machine);
    if (!writer.isWritable())
        return WriteResult::KeyNotWritable;
    writer.write(key, value);
    return writer.commit();
}
