#pragma once

#include <QByteArray>
#include <QHttpServerResponder>
#include <QObject>
#include <QPointer>

#include <functional>
#include <memory>

class QTcpSocket;

// Sends the body of an answer made a part at a time, in HTTP's chunked
// form: the next part is asked for only once the socket holds less than
// `LowWater` bytes of those before, so that a slow reader costs at most
// about that and one part, and a reader that takes nothing is ended by the
// connection's idle limit. A body that cannot be made whole is cut off
// with its connection, so that the reader sees it unfinished. Deletes
// itself when the body is sent (closing the connection if asked) or the
// connection ends.
class ChunkedSender : public QObject
{
    Q_OBJECT

public:
    static constexpr qint64 LowWater = 256 * 1024;
    using Ask = std::function<void(QPointer<ChunkedSender>)>;

    // The responder has written its status line and headers. `more` asks
    // for the next part, which comes back to append(); `done` is called
    // once the whole body has gone; `hold` is kept until then.
    static void start(QHttpServerResponder &&responder, QTcpSocket *socket, bool close, Ask more,
                      std::function<void()> done, std::shared_ptr<void> hold);

    void append(const QByteArray &part, bool last);
    void fail();

private:
    ChunkedSender(QHttpServerResponder &&responder, QTcpSocket *socket, bool close, Ask more,
                  std::function<void()> done, std::shared_ptr<void> hold);
    void written();
    void finish();

    QHttpServerResponder m_responder;
    QPointer<QTcpSocket> m_socket;
    bool m_close;
    Ask m_more;
    std::function<void()> m_done;
    std::shared_ptr<void> m_hold;
    bool m_asked = false;
    bool m_last = false;
};
