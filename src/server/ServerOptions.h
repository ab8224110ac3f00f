#pragma once

#include <QHostAddress>
#include <QString>
#include <QStringList>

// The server's command line: folioscope-server [--listen ADDRESS:PORT]
// [--passwords FILE] [PATH/books.mdb].
struct ServerOptions
{
    enum class Action {
        Run,
        ShowHelp,
        ShowVersion,
        Refuse
    };

    Action action = Action::Run;
    QString output; // the help, the version or why the line is refused
    QHostAddress address = QHostAddress(QHostAddress::LocalHost);
    quint16 port = 8080;
    QString catalogue;    // empty: the one of the settings
    QString passwordFile; // empty: no password asked

    static ServerOptions parse(const QStringList &arguments);
    // "http://127.0.0.1:8080/", "http://[::1]:8080/"
    static QString addressUrl(const QHostAddress &address, quint16 port);
    int exitCode() const { return action == Action::Refuse ? 2 : 0; }
};
