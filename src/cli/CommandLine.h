#pragma once

#include <QStringList>
#include <cstdio>

struct ExtraOptions;

// tessmark-cli: the program's main road for scripts and for people without a tray, on the same
// settings, catalogue file and endpoints as the program.
//
//   tessmark-cli hash FILE...              movie hash, size, prefix MD5, size text, path
//   tessmark-cli add [--lang CODE] [--json] PATH...  add movies, search once, save, report
//   tessmark-cli search [--lang CODE] [--json]       search once over the catalogue and save
//   tessmark-cli list [--json]                       the catalogue
//   tessmark-cli watch [add DIR | remove DIR]        the watched folders of the settings
//   tessmark-cli --help | -h | help        the usage and the language codes, on standard output
//   tessmark-cli --version                 the version and the interface language files found
//
// --json reports each movie as one line of JSON instead of tab-separated text.
//
// Exit status: 0 done; 1 a file or folder could not be used; 2 bad usage, or the program runs
// for this user (it keeps the catalogue and the watched folders); 3 the catalogue could not be
// saved.
class CommandLine {
public:
    CommandLine(std::FILE *output = stdout, std::FILE *errors = stderr);
    int run(const QStringList &arguments);

private:
    struct Options {
        QString language; // --lang CODE
        bool json = false;
    };

    QString takeOptions(const QString &command, QStringList &rest, Options &options);
    int hash(const QStringList &files);
    int addAndSearch(const QStringList &paths, const Options &options);
    int list(const Options &options);
    int watch(const QStringList &arguments);
    int addWatchedFolder(ExtraOptions &extras, const QString &folder);
    int removeWatchedFolder(ExtraOptions &extras, const QString &folder);
    int help();
    int version();
    int usage(const QString &problem);
    void print(std::FILE *stream, const QString &line);

    std::FILE *m_out;
    std::FILE *m_err;
};
