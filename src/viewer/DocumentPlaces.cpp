#include "viewer/DocumentPlaces.h"

#include "base/SettingsStore.h"

#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>

namespace {

// As stored: "width", "page" or the custom factor.
QJsonValue zoomValue(const DocumentPlaces::Place &place)
{
    switch (place.mode) {
    case ViewerBackend::ZoomMode::FitWidth:
        return QStringLiteral("width");
    case ViewerBackend::ZoomMode::FitPage:
        return QStringLiteral("page");
    case ViewerBackend::ZoomMode::Custom:
        break;
    }
    return place.factor;
}

} // namespace

void DocumentPlaces::read()
{
    m_read = true;
    // A value damaged by hand reads as no places at all.
    const QJsonArray stored = QJsonDocument::fromJson(SettingsStore::value(Settings::DocumentPlaces).toUtf8()).array();
    for (const QJsonValue &value : stored) {
        const QJsonObject object = value.toObject();
        Entry entry;
        entry.path = object.value(QStringLiteral("file")).toString();
        entry.place.page = qMax(0, object.value(QStringLiteral("page")).toInt());
        const QJsonValue zoom = object.value(QStringLiteral("zoom"));
        if (zoom == QStringLiteral("page"))
            entry.place.mode = ViewerBackend::ZoomMode::FitPage;
        else if (zoom.isDouble() && zoom.toDouble() > 0) {
            entry.place.mode = ViewerBackend::ZoomMode::Custom;
            entry.place.factor = zoom.toDouble();
        }
        entry.place.rotation = object.value(QStringLiteral("rotation")).toInt() & 3;
        if (!entry.path.isEmpty() && m_entries.size() < Kept)
            m_entries.append(entry);
    }
}

std::optional<DocumentPlaces::Place> DocumentPlaces::placeOf(const QString &path)
{
    if (!m_read)
        read();
    for (const Entry &entry : std::as_const(m_entries))
        if (entry.path == path)
            return entry.place;
    return std::nullopt;
}

void DocumentPlaces::remember(const QString &path, const Place &place)
{
    if (!m_read)
        read();
    m_entries.removeIf([&path](const Entry &entry) { return entry.path == path; });
    m_entries.prepend(Entry{path, place});
    if (m_entries.size() > Kept)
        m_entries.resize(Kept);
    m_changed = true;
}

void DocumentPlaces::store()
{
    if (!m_changed)
        return;
    QJsonArray entries;
    for (const Entry &entry : std::as_const(m_entries)) {
        QJsonObject object{{QStringLiteral("file"), entry.path},
                           {QStringLiteral("page"), entry.place.page},
                           {QStringLiteral("zoom"), zoomValue(entry.place)}};
        if (entry.place.rotation != 0)
            object.insert(QStringLiteral("rotation"), entry.place.rotation);
        entries.append(object);
    }
    SettingsStore::Writer writer(Settings::DocumentPlaces.scope);
    if (!writer.isWritable())
        return;
    writer.write(Settings::DocumentPlaces, QString::fromUtf8(QJsonDocument(entries).toJson(QJsonDocument::Compact)));
    if (writer.commit() == SettingsStore::WriteResult::Stored)
        m_changed = false;
}
