#pragma once

#include "viewer/ViewerBackend.h"

#include <QList>
#include <QString>

#include <optional>

// Where each document was left: its page, zoom and turn, for the next time it is
// opened, also in a later run. Kept for the latest documents only, in the
// user's settings (one value), read at the first question and stored by store().
class DocumentPlaces
{
public:
    struct Place
    {
        int page = 0;
        ViewerBackend::ZoomMode mode = ViewerBackend::ZoomMode::FitWidth;
        qreal factor = 1.0; // with the custom zoom
        int rotation = 0;   // quarter turns clockwise
    };

    static constexpr int Kept = 200;

    std::optional<Place> placeOf(const QString &path);
    void remember(const QString &path, const Place &place);
    // Writes the places to the settings, when any changed.
    void store();

private:
    struct Entry
    {
        QString path;
        Place place;
    };

    void read();

    QList<Entry> m_entries;
    bool m_read = false;
    bool m_changed = false;
};
