#pragma once

#include <QStringList>
#include <cstdio>

// tessmark-cli: the program's main road for scripts and for people without a tray, on the same
// settings, catalogue file and endpoints as the program.
//
//   tessmark-cli hash FILE...              movie hash, size, prefix MD5, size text, path
//   tessmark-cli add [--lang CODE] PATH... add movies, search once, save, report
//   tessmark-cli search [--lang CODE]      search once over the catalogue and save
//   tessmark-cli list                      the catalogue
//   tessmark-cli --help | -h | help        the usage and the language codes, on standard output
//   tessmark-cli --version                 the version and the interface language files found
//
// Exit status: 0 done; 1 a file could not be used; 2 bad usage, or the program runs for this
// user (both would write the catalogue).
class CommandLine {
public:
    CommandLine(std::FILE *output = stdout, std::FILE *errors = stderr);
    int run(const QStringList &arguments);

private:
    int hash(const QStringList &files);
    int addAndSearch(const QStringList &paths, const QString &language);
    int list();
    int help();
    int version();
    int usage(const QString &problem);
    void print(std::FILE *stream, const QString &line);

    std::FILE *m_out;
    std::FILE *m_err;
};
