#include "base/SettingsStore.h"

#include "base/MessageBoxes.h"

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

std::optional<QString> SettingsStore::readText(Scope scope, const QString &name)
{
    const QVariant value = openSettings(scope)->value(name);
    if (value.typeId() != QMetaType::QString)
        return std::nullopt;
    return value.toString();
}

std::optional<int> SettingsStore::readInteger(Scope scope, const QString &name)
{
    const auto number = toInteger(openSettings(scope)->value(name));
    // A stored value is a 32-bit number; anything wider is of the wrong type.
    if (!number || *number < std::numeric_limits<qint32>::min() || *number > std::numeric_limits<quint32>::max())
        return std::nullopt;
    return static_cast<qint32>(static_cast<quint32>(*number & 0xffffffff));
}

std::optional<bool> SettingsStore::readBoolean(Scope scope, const QString &name)
{
    const auto number = readInteger(scope, name);
    if (!number)
        return std::nullopt;
    return *number != 0;
}

struct SettingsStore::Writer::Private
{
    std::unique_ptr<QSettings> settings;
};

SettingsStore::Writer::Writer(Scope scope) : d(new Private{openSettings(scope)}) {}

SettingsStore::Writer::~Writer()
{
    delete d;
}

// The key is the settings folder, the values live in its file: the key opens
// for writing when the folder exists or can be made; a write fails when the
// file then cannot be written.
bool SettingsStore::Writer::isWritable() const
{
    const QString folder = QFileInfo(d->settings->fileName()).absolutePath();
    return QFileInfo(folder).isDir() || QDir().mkpath(folder);
}

void SettingsStore::Writer::writeText(const QString &name, const QString &value)
{
    d->settings->setValue(name, value);
}

void SettingsStore::Writer::writeInteger(const QString &name, int value)
{
    d->settings->setValue(name, value);
}

void SettingsStore::Writer::writeBoolean(const QString &name, bool value)
{
    d->settings->setValue(name, value ? 1 : 0);
}

SettingsStore::WriteResult SettingsStore::Writer::commit()
{
    if (!isWritable())
        return WriteResult::KeyNotWritable;
    if (!d->settings->isWritable())
        return WriteResult::WriteFailed;
    d->settings->sync();
    return d->settings->status() == QSettings::NoError ? WriteResult::Stored : WriteResult::WriteFailed;
}

bool SettingsStore::storeMachineText(const QString &name, const QString &value, QWidget *owner,
                                     UnwritableKey unwritableKey)
{
    // One opening of the key for the check and the write, so that what the
    // check saw is what the write meets.
    Writer writer(Scope::Machine);
    WriteResult result = WriteResult::KeyNotWritable;
    if (writer.isWritable()) {
        writer.writeText(name, value);
        result = writer.commit();
    }
    if (result == WriteResult::Stored)
        return true;
    if (result == WriteResult::WriteFailed || unwritableKey == UnwritableKey::Report)
        MessageBoxes::error(owner, StorageFailureText);
    return false;
}
