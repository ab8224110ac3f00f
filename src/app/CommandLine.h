#pragma once

#include <QString>
#include <QStringList>

// What the program was asked on its command line: `folioscope [FILE]`,
// where FILE names the catalogue to open for this run instead of the one of
// the settings, or `--help` / `--version`, answered in Russian on the
// console before any window exists. Qt's own options (-style, -platform…)
// are taken out by the application before the rest is read.
struct CommandLine
{
    enum class Action {
        Run,
        ShowHelp,
        ShowVersion,
        Refuse
    };

    // The arguments after the program's name.
    static CommandLine parse(const QStringList &arguments);

    Action action = Action::Run;
    QString catalogue; // the named catalogue file as an absolute path; empty: the settings' one
    QString output;    // the answer to print: help, version, or why the arguments are refused
    int exitCode() const { return action == Action::Refuse ? 2 : 0; }
};
