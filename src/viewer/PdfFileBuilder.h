#pragma once

#include <QByteArray>
#include <QList>

// Writes a small PDF file from its objects, with a correct cross-reference
// table: enough for the viewer's built-in probe document and for documents
// that no PDF writer of ours can make (encrypted ones, for instance).
class PdfFileBuilder
{
public:
    // Adds an indirect object with the given body ("<< ... >>", a number...)
    // and returns its object number, counting from 1.
    int addObject(const QByteArray &body);
    // Adds a stream object: its dictionary entries (without "<<" ">>" and
    // without /Length) and its data.
    int addStream(const QByteArray &dictionaryEntries, const QByteArray &data);

    // The whole file. `trailerEntries` go into the trailer beside /Size and
    // /Root (an /Encrypt reference and an /ID, for instance).
    QByteArray build(int rootObject, const QByteArray &trailerEntries = QByteArray()) const;

private:
    QList<QByteArray> m_bodies;
};
