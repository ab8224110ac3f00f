/*
 * Cuts a list of found ids into parts, remembering between calls how far it has read.
 */
#include "server/ExportParts.h"

#include "server/CatalogueSearch.h"

#include <algorithm>

ExportParts::ExportParts(ReferenceWriters::ListWriter::Format format, FoundBooks::Ids found, qsizetype limit)
    : m_writer(format), m_found(std::move(found)), m_count(std::min(limit, m_found ? m_found->size() : 0))
{
}

QByteArray ExportParts::next(CatalogueSearch &catalogue)
{
    QByteArray bytes = m_started ? QByteArray() : m_writer.head();
    m_started = true;
    // 600 books give parts of 256, 256 and 88; with none, the first call still returns the head.
    const qsizetype part = std::min(PartSize, m_count - m_read);
    if (part > 0) {
        bytes += m_writer.part(catalogue.exportedDocuments(m_found->mid(m_read, part)));
        m_read += part;
    }
    return bytes;
}
