/*
 * Reads the arguments in two passes into one CommandLine value. The first pass looks only for help
 * and version, so that they win over mistakes elsewhere on the line; the second refuses unknown
 * options and accepts at most one catalogue file. Nothing is printed here: the text to print
 * travels in `output`, and the action decides the exit code.
 */
#include "app/CommandLine.h"

#include "support/ProductInfo.h"

#include <QDir>
#include <QFileInfo>

namespace {

const QString HelpText = QStringLiteral(
    "Использование: folioscope [ФАЙЛ]\n"
    "%1.\n"
    "\n"
    "  ФАЙЛ           файл каталога (books.mdb), который открыть вместо указанного\n"
    "                 в настройках, только на этот запуск; документы ищутся в\n"
    "                 папке PDF рядом с ним\n"
    "  -h, --help     показать эту справку и выйти\n"
    "  -v, --version  показать версию программы и выйти\n");

CommandLine answer(CommandLine::Action action, const QString &output)
{
    CommandLine line;
    line.action = action;
    line.output = output;
    return line;
}

CommandLine refused(const QString &why)
{
    return answer(CommandLine::Action::Refuse, why + QStringLiteral("\nСправка: folioscope --help\n"));
}

} // namespace

CommandLine CommandLine::parse(const QStringList &arguments)
{
    // Help and the version answer whatever else stands beside them.
    for (const QString &argument : arguments) {
        // What follows `--` is a file name, so `-- -h` names a file called -h and does not ask for
        // help.
        if (argument == QLatin1String("--"))
            break;
        if (argument == QLatin1String("-h") || argument == QLatin1String("--help"))
            return answer(Action::ShowHelp, HelpText.arg(ProductInfo::Description));
        if (argument == QLatin1String("-v") || argument == QLatin1String("--version"))
            return answer(Action::ShowVersion,
                          ProductInfo::Title + QLatin1Char(' ') + QStringLiteral(FOLIOSCOPE_VERSION) + QLatin1Char('\n'));
    }
    CommandLine line;
    bool optionsEnded = false;
    for (const QString &argument : arguments) {
        // Only the first `--` is a separator; a second one is taken as a file name.
        if (!optionsEnded && argument == QLatin1String("--")) {
            optionsEnded = true;
            continue;
        }
        // A lone `-` is one character long and so passes as a file name, not as an option.
        if (!optionsEnded && argument.startsWith(QLatin1Char('-')) && argument.size() > 1)
            return refused(QStringLiteral("Неизвестный параметр «%1».").arg(argument));
        if (argument.isEmpty())
            return refused(QStringLiteral("Имя файла каталога пусто."));
        if (!line.catalogue.isEmpty())
            return refused(QStringLiteral("Можно указать только один файл каталога."));
        // Made absolute against the current folder at this moment, so that a later change of
        // folder does not alter which file is meant.
        line.catalogue = QDir::cleanPath(QFileInfo(argument).absoluteFilePath());
    }
    return line;
}
