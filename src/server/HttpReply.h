#pragma once

#include <QByteArray>
#include <QList>
#include <QPair>
#include <QString>

#include <memory>

class ExportParts;

// What a request is answered with: made on a worker, written by the server's thread.
struct HttpReply
{
    int status = 200;
    QByteArray contentType;
    QByteArray body;
    QList<QPair<QByteArray, QByteArray>> headers; // beside those every reply carries
    QString file;                                 // a file to send as the body instead (a document's PDF)
    std::shared_ptr<ExportParts> parts;           // or a body made a part at a time (an export)

    static HttpReply of(int status, const QByteArray &contentType, const QByteArray &body)
    {
        HttpReply reply;
        reply.status = status;
        reply.contentType = contentType;
        reply.body = body;
        return reply;
    }
};
