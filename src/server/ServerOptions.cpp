/*
 * Turns the server's command line into a ServerOptions value without printing or exiting. parse()
 * walks the arguments from left to right and stops at the first help or version request or the
 * first error; the caller then reads action, prints output and takes exitCode(). refused() starts
 * from fresh options, so a refusal carries nothing of what was read before it. addressUrl() goes
 * the other way from parseAddress(): it puts an address and a port back into text, with brackets
 * for IPv6.
 */
#include "server/ServerOptions.h"

namespace {

const char *const HelpText = "Использование: folioscope-server [--listen АДРЕС:ПОРТ] [--passwords ФАЙЛ] [ПУТЬ/books.mdb]\n"
                             "\n"
                             "Открывает каталог документов для чтения в браузере: поиск, списки и\n"
                             "документы PDF по HTTP. Каталог берётся из аргумента, иначе из настроек\n"
                             "Фолиоскопа; файлы PDF ищутся там же, где их находит окно программы.\n"
                             "\n"
                             "Параметры:\n"
                             "  --listen АДРЕС:ПОРТ  адрес и порт сервера (по умолчанию 127.0.0.1:8080,\n"
                             "                       только этот компьютер); порт 0 выбирает свободный;\n"
                             "                       адрес IPv6 пишется в скобках: [::1]:8080\n"
                             "  --passwords ФАЙЛ     спрашивать имя и пароль по файлу паролей bcrypt,\n"
                             "                       как его пишет htpasswd -B\n"
                             "  -h, --help           показать эту справку\n"
                             "  --version            показать версию\n"
                             "\n"
                             "Первая строка вывода называет адрес сервера. Сигналы SIGTERM и SIGINT\n"
                             "завершают работу.\n";

ServerOptions refused(const QString &message)
{
    ServerOptions options;
    options.action = ServerOptions::Action::Refuse;
    options.output = QStringLiteral("folioscope-server: ") + message
        + QStringLiteral("\nСправка: folioscope-server --help\n");
    return options;
}

bool parseAddress(const QString &text, QHostAddress &address, quint16 &port)
{
    // The last colon parts host and port, since an IPv6 host has colons of its own: "[::1]:8080"
    // splits into "[::1]" and "8080". A text without a colon gives -1 and one that starts with its
    // only colon gives 0, so both are refused for want of a host.
    const qsizetype colon = text.lastIndexOf(QLatin1Char(':'));
    if (colon <= 0)
        return false;
    QString host = text.left(colon);
    if (host.startsWith(QLatin1Char('[')) && host.endsWith(QLatin1Char(']')))
        host = host.mid(1, host.size() - 2);
    else if (host.contains(QLatin1Char(':')))
        return false; // IPv6 without its brackets
    bool ok = false;
    // toUInt clears ok for an empty or non-numeric port. The range check must come before the cast
    // to quint16, which would turn 65536 into 0. Port 0 itself passes.
    const uint number = text.mid(colon + 1).toUInt(&ok);
    if (!ok || number > 65535 || !address.setAddress(host))
        return false;
    port = quint16(number);
    return true;
}

} // namespace

QString ServerOptions::addressUrl(const QHostAddress &address, quint16 port)
{
    const QString host = address.protocol() == QAbstractSocket::IPv6Protocol
        ? QLatin1Char('[') + address.toString() + QLatin1Char(']')
        : address.toString();
    return QStringLiteral("http://%1:%2/").arg(host).arg(port);
}

ServerOptions ServerOptions::parse(const QStringList &arguments)
{
    ServerOptions options;
    for (qsizetype i = 0; i < arguments.size(); ++i) {
        const QString &argument = arguments.at(i);
        // Takes an option's value in either form. For "--listen X" it moves i on to X, so that the
        // loop does not read X again as a catalogue; for "--listen=X" it cuts the name and the
        // "=", 9 characters here. It fails only when the separate form is the last argument.
        const auto valueOf = [&](const QString &name, QString &value) {
            if (argument == name) {
                if (i + 1 >= arguments.size())
                    return false;
                value = arguments.at(++i);
                return true;
            }
            value = argument.mid(name.size() + 1);
            return true;
        };
        if (argument == QLatin1String("-h") || argument == QLatin1String("--help")) {
            options.action = Action::ShowHelp;
            options.output = QString::fromUtf8(HelpText);
            return options;
        }
        if (argument == QLatin1String("--version")) {
            options.action = Action::ShowVersion;
            options.output = QStringLiteral("folioscope-server ") + QStringLiteral(FOLIOSCOPE_VERSION) + QLatin1Char('\n');
            return options;
        }
        if (argument == QLatin1String("--listen") || argument.startsWith(QLatin1String("--listen="))) {
            QString value;
            if (!valueOf(QStringLiteral("--listen"), value))
                return refused(QStringLiteral("после --listen нужен адрес и порт, например 127.0.0.1:8080."));
            if (!parseAddress(value, options.address, options.port))
                return refused(QStringLiteral("неверный адрес «%1»: нужен IP-адрес и порт, например 127.0.0.1:8080.").arg(value));
            continue;
        }
        if (argument == QLatin1String("--passwords") || argument.startsWith(QLatin1String("--passwords="))) {
            // An empty value, as in "--passwords=", is refused, because an empty passwordFile
            // means that no password is asked.
            if (!valueOf(QStringLiteral("--passwords"), options.passwordFile) || options.passwordFile.isEmpty())
                return refused(QStringLiteral("после --passwords нужен файл паролей."));
            continue;
        }
        // A lone "-" is not taken for an option and falls through to be the catalogue's name.
        if (argument.startsWith(QLatin1Char('-')) && argument != QLatin1String("-"))
            return refused(QStringLiteral("неизвестный параметр «%1».").arg(argument));
        if (!options.catalogue.isEmpty())
            return refused(QStringLiteral("указано больше одного каталога."));
        options.catalogue = argument;
    }
    return options;
}
