#pragma once

#include <QByteArray>

// The bytes a helper has written that a frame reader has yet to read: what
// was read is dropped once it is most of the buffer, so that a long stream
// neither grows the buffer for ever nor moves it at every frame.
struct ReadBuffer
{
    QByteArray bytes;
    qsizetype at = 0; // where the unread bytes begin

    void append(const QByteArray &more)
    {
        if (at > 0 && at * 2 >= bytes.size()) {
            bytes.remove(0, at);
            at = 0;
        }
        bytes += more;
    }
    void clear()
    {
        bytes.clear();
        at = 0;
    }
};
