/*
 * Runs the built tessmark-cli as a separate process against the local service from RoadFixture.
 * Each run gets its own data, config and runtime folders, a temporary folder and the C.UTF-8
 * locale, all under the test folder. cli collects the exit status and both output streams,
 * jsonLines parses --json output one line at a time, and storedExtras reads the settings file the
 * CLI writes. The tests cover add, list, hash, search, watch, help and version, exit statuses 0 to
 * 3, and refusal while an InstanceLock for the same user is held.
 */
#include "e2e/RoadFixture.h"
#include "platform/InstanceLock.h"
#include "settings/Settings.h"

#include <QFile>
#include <QJsonDocument>
#include <QJsonObject>
#include <QProcess>
#include <QRegularExpression>
#include <unistd.h>

namespace {

// tessmark-cli as a person runs it: a real process, with its own home for data, settings and
// the lock, pointed at the local service.
class CliTest : public RoadFixture {
protected:
    // status stays -1 only if nothing overwrites it.
    struct Outcome {
        int status = -1;
        QString out;
        QString err;
    };

    // An empty workingFolder leaves the child in the test's current folder. The watch test passes
    // the test folder so that relative paths resolve there.
    Outcome cli(const QStringList &arguments, const QString &workingFolder = QString()) {
        QProcess process;
        process.setWorkingDirectory(workingFolder);
        QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
        // The XDG variables move data, settings and the lock under the test folder, so no run
        // touches the user's real files.
        environment.insert(QStringLiteral("XDG_DATA_HOME"), folder.path(QStringLiteral("data")));
        environment.insert(QStringLiteral("XDG_CONFIG_HOME"),
                           folder.path(QStringLiteral("config")));
        environment.insert(QStringLiteral("XDG_RUNTIME_DIR"), runtimeFolder());
        environment.insert(QStringLiteral("TMPDIR"), folder.makeFolder(QStringLiteral("tmp")));
        // Both the service URL and the update host point at the local service.
        environment.insert(QStringLiteral("TESSMARK_SERVICE_URL"), service.serviceUrl());
        environment.insert(QStringLiteral("TESSMARK_UPDATE_HOST"), service.address());
        environment.insert(QStringLiteral("LC_ALL"), QStringLiteral("C.UTF-8"));
        process.setProcessEnvironment(environment);
        process.start(QStringLiteral(TESSMARK_CLI), arguments);
        // Output is read only after the process ends, and both streams are decoded as UTF-8 to
        // match the forced locale.
        EXPECT_TRUE(process.waitForFinished(120000));
        return {process.exitCode(), QString::fromUtf8(process.readAllStandardOutput()),
                QString::fromUtf8(process.readAllStandardError())};
    }

    // This must be the same folder given as XDG_RUNTIME_DIR, because the tests build the lock path
    // from it.
    QString runtimeFolder() { return folder.makeFolder(QStringLiteral("runtime")); }

    // The lines of out, each parsed as one JSON object.
    static QList<QJsonObject> jsonLines(const QString &out) {
        // Empty lines are skipped, and each remaining line must parse as one whole object. A line
        // that fails is still appended as an empty object, so the counts in the tests stay
        // meaningful.
        QList<QJsonObject> objects;
        for (const QString &line : out.split(QLatin1Char('\n'), Qt::SkipEmptyParts)) {
            QJsonParseError error{};
            const QJsonDocument document = QJsonDocument::fromJson(line.toUtf8(), &error);
            EXPECT_EQ(error.error, QJsonParseError::NoError) << line.toStdString();
            EXPECT_TRUE(document.isObject()) << line.toStdString();
            objects.append(document.object());
        }
        return objects;
    }

    // This is the file the CLI writes under XDG_CONFIG_HOME, and it is also where the window reads
    // its settings.
    ExtraOptions storedExtras() {
        return SettingsStore(folder.path(QStringLiteral("config/Tessmark/Tessmark.conf")))
            .loadExtras();
    }
};

TEST_F(CliTest, AddPlacesTheSubtitleOfAKnownMovie) {
    const QString path = folder.movieFile(QStringLiteral("Tarn.mkv"));
    // The service learns the movie and its subtitle before it starts.
    knowMovie(path, QStringLiteral("0529316"), {{QStringLiteral("Tarn.srt"), subtitleText}});
    service.start();

    const Outcome added =
        cli({QStringLiteral("add"), QStringLiteral("--lang"), QStringLiteral("pl"), path});
    EXPECT_EQ(added.status, 0) << added.err.toStdString();
    // One tab-separated line gives the state, the movie path and the folder the subtitle went to.
    EXPECT_EQ(added.out, QStringLiteral("Downloaded\t") + path + QLatin1Char('\t') +
                             folder.path(QString()) + QLatin1Char('\n'));
    EXPECT_EQ(folder.readFile(QStringLiteral("Tarn.srt")), subtitleText);

    // The catalogue was saved where the program keeps it, and lists the movie.
    EXPECT_TRUE(QFile::exists(folder.path(QStringLiteral("data/Tessmark/movies.dat"))));
    const Outcome listed = cli({QStringLiteral("list")});
    EXPECT_EQ(listed.status, 0);
    // A movie of MinimumMovieSize bytes lists as "10 MB".
    EXPECT_TRUE(listed.out.startsWith(QStringLiteral("Downloaded\t10 MB\t")))
        << listed.out.toStdString();
    EXPECT_TRUE(listed.out.contains(QStringLiteral("Movie 0529316")));

    // Adding it again changes nothing and says so.
    const Outcome again =
        cli({QStringLiteral("add"), QStringLiteral("--lang"), QStringLiteral("pl"), path});
    EXPECT_TRUE(again.err.contains(QStringLiteral("It is on the list already")));
    // Standard output repeats the same line, and only standard error notes the duplicate.
    EXPECT_EQ(again.out, added.out);
}

// With the extras on in the settings, a Windows-1250 subtitle arrives named for the player and
// in UTF-8, and the next download of it replaces the file it wrote.
TEST_F(CliTest, AddNamesTheSubtitleForThePlayerInUtf8) {
    const QString path = folder.movieFile(QStringLiteral("Tarn.mkv"));
    knowMovie(path, QStringLiteral("0529316"),
              {{QStringLiteral("Tarn.DVDRip.srt"), subtitleFixture("polish-windows-1250.srt")}});
    service.start();
    ExtraOptions extras;
    extras.nameForPlayer = true;
    extras.nameWithLanguage = true;
    extras.convertToUtf8 = true;
    // The extras are saved before the CLI starts, so the CLI reads them from the config file at
    // launch.
    SettingsStore(folder.path(QStringLiteral("config/Tessmark/Tessmark.conf"))).saveExtras(extras);

    const QStringList add{QStringLiteral("add"), QStringLiteral("--lang"), QStringLiteral("pl"),
                          path};
    const Outcome added = cli(add);
    EXPECT_EQ(added.status, 0) << added.err.toStdString();
    // The file is renamed to Tarn.pl.srt, and its bytes match the UTF-8 fixture.
    EXPECT_EQ(folder.readFile(QStringLiteral("Tarn.pl.srt")), subtitleFixture("polish-utf-8.srt"));
    EXPECT_FALSE(QFile::exists(folder.path(QStringLiteral("Tarn.DVDRip.srt"))));

    // Removed from the catalogue and added again: the subtitle is ours, so it is replaced.
    QFile::remove(folder.path(QStringLiteral("data/Tessmark/movies.dat")));
    EXPECT_EQ(cli(add).status, 0);
    EXPECT_EQ(folder.readFile(QStringLiteral("Tarn.pl.srt")), subtitleFixture("polish-utf-8.srt"));
    EXPECT_FALSE(QFile::exists(folder.path(QStringLiteral("Tarn.pl.1.srt"))));
}

TEST_F(CliTest, HashPrintsTheIdentityAndFailsForShortFiles) {
    const QString movie = folder.sparseFile(QStringLiteral("zero.avi"), MinimumMovieSize);
    const QString tiny = folder.writeFile(QStringLiteral("tiny.avi"), "tiny");
    const Outcome hashed = cli({QStringLiteral("hash"), movie, tiny});
    // One bad file makes the status 1, but the good file's line is still printed.
    EXPECT_EQ(hashed.status, 1);
    EXPECT_EQ(
        hashed.out,
        QStringLiteral("0000000000A00000\t10485760\tf1c9645dbc14efddc7d8a322685f26eb\t10 MB\t") +
            movie + QLatin1Char('\n'));
    EXPECT_TRUE(hashed.err.startsWith(tiny + QStringLiteral(": no movie hash")));

    // A named pipe is no movie, and nothing waits for it.
    const NamedPipe pipe(folder, QStringLiteral("pipe.avi"));
    const Outcome piped = cli({QStringLiteral("hash"), pipe.path()});
    EXPECT_EQ(piped.status, 1);
    EXPECT_TRUE(piped.err.startsWith(pipe.path() + QStringLiteral(": no movie hash")));
    EXPECT_FALSE(pipe.readerWasStuck());
}

TEST_F(CliTest, ACatalogueThatCannotBeSavedFailsTheCommand) {
    const QString path = folder.movieFile(QStringLiteral("Mgła.avi"));
    service.start();
    folder.makeFolder(QStringLiteral("data"));
    // A plain file where the Tessmark data folder belongs makes saving fail. That yields status 3,
    // with the write error printed exactly once.
    folder.writeFile(QStringLiteral("data/Tessmark"), "a file where the data folder should be");

    const Outcome added =
        cli({QStringLiteral("add"), QStringLiteral("--lang"), QStringLiteral("pl"), path});
    EXPECT_EQ(added.status, 3);
    EXPECT_EQ(added.err.count(QStringLiteral("Unable to write to ")), 1) << added.err.toStdString();
}

TEST_F(CliTest, RefusesBadUsageAndARunningProgram) {
    service.start();
    // The bad usages include an unknown command, an unknown option, a bad --lang code and a --lang
    // with no value. Each must give status 2, usage text on standard error, and nothing on
    // standard output.
    for (const QStringList &arguments :
         {QStringList{}, QStringList{QStringLiteral("fly")}, QStringList{QStringLiteral("--fly")},
          QStringList{QStringLiteral("-v")}, QStringList{QStringLiteral("add")},
          QStringList{QStringLiteral("search"), QStringLiteral("--lang"), QStringLiteral("xx")},
          QStringList{QStringLiteral("search"), QStringLiteral("--lang")}}) {
        const Outcome refused = cli(arguments);
        EXPECT_EQ(refused.status, 2) << arguments.join(QLatin1Char(' ')).toStdString();
        EXPECT_TRUE(refused.err.contains(QStringLiteral("usage: tessmark-cli")));
        EXPECT_EQ(refused.out, QString());
    }

    // The program holds the lock of this user: the catalogue is its to change.
    InstanceLock program(runtimeFolder() + QStringLiteral("/tessmark-%1.lock").arg(getuid()));
    ASSERT_TRUE(program.tryLock());
    const Outcome locked =
        cli({QStringLiteral("search"), QStringLiteral("--lang"), QStringLiteral("pl")});
    EXPECT_EQ(locked.status, 2);
    EXPECT_TRUE(locked.err.contains(QStringLiteral("Tessmark is running")));
    EXPECT_EQ(service.requests().size(), 0);
}

// Paths with quotes, backslashes, tabs and Polish letters come out as JSON that parses back to
// the same path.
TEST_F(CliTest, JsonOptionPrintsOneObjectPerMovie) {
    // The name carries a quote, a backslash, a tab and Polish letters, so the JSON escaping is
    // tested on all of them.
    const QString known = folder.movieFile(QStringLiteral("Fjord \"Zimą\" \\ 1\t.mkv"));
    knowMovie(known, QStringLiteral("0740213"), {{QStringLiteral("Fjord.srt"), subtitleText}});
    const QString unknown = folder.movieFile(QStringLiteral("Wydma.avi"));
    service.start();

    const Outcome added = cli({QStringLiteral("add"), QStringLiteral("--json"),
                               QStringLiteral("--lang"), QStringLiteral("pl"), known, unknown});
    EXPECT_EQ(added.status, 0) << added.err.toStdString();
    const QList<QJsonObject> addedLines = jsonLines(added.out);
    // The ASSERT stops the test before at() can run past a short list.
    ASSERT_EQ(addedLines.size(), 2) << added.out.toStdString();
    const QJsonObject placed = addedLines.at(0);
    EXPECT_EQ(placed.value(QStringLiteral("path")).toString(), known);
    EXPECT_EQ(placed.value(QStringLiteral("state")).toString(), QStringLiteral("Downloaded"));
    EXPECT_EQ(placed.value(QStringLiteral("subtitlePlaced")), QJsonValue(true));
    EXPECT_EQ(placed.value(QStringLiteral("title")).toString(), QStringLiteral("Movie 0740213"));
    EXPECT_EQ(placed.value(QStringLiteral("year")).toString(), QStringLiteral("2027"));
    EXPECT_EQ(placed.value(QStringLiteral("imdb")).toString(), QStringLiteral("0740213"));
    EXPECT_EQ(placed.value(QStringLiteral("size")).toInteger(), MinimumMovieSize);
    EXPECT_EQ(placed.value(QStringLiteral("hash")).toString().size(), 16);
    const QJsonObject waiting = addedLines.at(1);
    EXPECT_EQ(waiting.value(QStringLiteral("path")).toString(), unknown);
    EXPECT_EQ(waiting.value(QStringLiteral("subtitlePlaced")), QJsonValue(false));
    // The movie the service does not know comes back with an empty imdb and no subtitle.
    EXPECT_EQ(waiting.value(QStringLiteral("imdb")).toString(), QString());

    // The catalogue as saved says the same, and so does a search, options in either order.
    EXPECT_EQ(jsonLines(cli({QStringLiteral("list"), QStringLiteral("--json")}).out), addedLines);
    // --json comes after --lang here, the reverse of the add call above.
    const Outcome searched = cli({QStringLiteral("search"), QStringLiteral("--lang"),
                                  QStringLiteral("pl"), QStringLiteral("--json")});
    EXPECT_EQ(searched.status, 0) << searched.err.toStdString();
    const QList<QJsonObject> searchedLines = jsonLines(searched.out);
    ASSERT_EQ(searchedLines.size(), 2);
    EXPECT_EQ(searchedLines.at(0).value(QStringLiteral("path")).toString(), known);
    EXPECT_EQ(searchedLines.at(1).value(QStringLiteral("state")).toString(),
              QStringLiteral("Searching"));
}

TEST_F(CliTest, WatchKeepsTheWatchedFoldersOfTheSettings) {
    const QString films = folder.makeFolder(QStringLiteral("films"));
    const QString series = folder.makeFolder(QStringLiteral("series"));
    const QString file = folder.movieFile(QStringLiteral("Loose.avi"));
    // With nothing watched yet, the plain watch command prints nothing.
    EXPECT_EQ(cli({QStringLiteral("watch")}).out, QString());

    // Made absolute and clean, whichever way it was written.
    EXPECT_EQ(cli({QStringLiteral("watch"), QStringLiteral("add"), QStringLiteral("./films/")},
                  folder.path(QString()))
                  .status,
              0);
    EXPECT_EQ(cli({QStringLiteral("watch"), QStringLiteral("add"), series}).status, 0);
    // films/../films cleans to the same path, so the CLI keeps status 0, adds nothing and notes it
    // on standard error.
    const Outcome again =
        cli({QStringLiteral("watch"), QStringLiteral("add"), films + QStringLiteral("/../films")});
    EXPECT_EQ(again.status, 0);
    EXPECT_TRUE(again.err.contains(QStringLiteral("watched already")));
    const Outcome listed = cli({QStringLiteral("watch")});
    EXPECT_EQ(listed.status, 0);
    // Folders are listed in the order they were added, one per line.
    EXPECT_EQ(listed.out, films + QLatin1Char('\n') + series + QLatin1Char('\n'));
    // The window reads the same list.
    EXPECT_EQ(storedExtras().watchFolders, (QStringList{films, series}));

    EXPECT_EQ(cli({QStringLiteral("watch"), QStringLiteral("remove"), films}).status, 0);
    EXPECT_EQ(storedExtras().watchFolders, QStringList{series});

    // Status 1 is for a folder that is refused, and status 2 for a malformed command line.
    struct Refusal {
        QStringList arguments;
        int status;
        const char *says;
    };
    const QString watchWord = QStringLiteral("watch");
    for (const Refusal &refusal : {
             Refusal{{watchWord, QStringLiteral("remove"), films}, 1, "not a watched folder"},
             Refusal{{watchWord, QStringLiteral("add"), folder.path(QStringLiteral("nowhere"))},
                     1,
                     "no such folder"},
             Refusal{{watchWord, QStringLiteral("add"), file}, 1, "no such folder"},
             Refusal{{watchWord, QStringLiteral("add"),
                      folder.makeFolder(QStringLiteral("two\nlines"))},
                     1,
                     "line break"},
             Refusal{{watchWord, QStringLiteral("add")}, 2, "usage: tessmark-cli"},
             Refusal{{watchWord, QStringLiteral("add"), films, series}, 2, "usage: tessmark-cli"},
             Refusal{{watchWord, QStringLiteral("list")}, 2, "usage: tessmark-cli"},
         }) {
        const Outcome refused = cli(refusal.arguments);
        EXPECT_EQ(refused.status, refusal.status)
            << refusal.arguments.join(QLatin1Char(' ')).toStdString();
        EXPECT_TRUE(refused.err.contains(QLatin1String(refusal.says))) << refused.err.toStdString();
    }
    // None of the refusals changed the stored list.
    EXPECT_EQ(storedExtras().watchFolders, QStringList{series});

    // The running program would write its own list back: only reading is allowed then.
    InstanceLock program(runtimeFolder() + QStringLiteral("/tessmark-%1.lock").arg(getuid()));
    ASSERT_TRUE(program.tryLock());
    const Outcome locked = cli({QStringLiteral("watch"), QStringLiteral("add"), films});
    EXPECT_EQ(locked.status, 2);
    EXPECT_TRUE(locked.err.contains(QStringLiteral("Tessmark is running")));
    EXPECT_EQ(cli({QStringLiteral("watch")}).out, series + QLatin1Char('\n'));
    EXPECT_EQ(storedExtras().watchFolders, QStringList{series});
}

TEST_F(CliTest, AnswersHelpAndVersionOnStandardOutput) {
    for (const QString &option :
         {QStringLiteral("--help"), QStringLiteral("-h"), QStringLiteral("help")}) {
        const Outcome asked = cli({option});
        EXPECT_EQ(asked.status, 0) << option.toStdString();
        // help, -h and --help all print the same text on standard output and exit 0.
        EXPECT_TRUE(asked.out.startsWith(QStringLiteral("usage: tessmark-cli hash FILE...\n")));
        // The codes --lang takes, which the shell completion offers.
        EXPECT_TRUE(asked.out.contains(QRegularExpression(QStringLiteral("\n[^\n]*: .* pl .*\n$"))))
            << asked.out.toStdString();
        EXPECT_EQ(asked.err, QString());
    }

    // The build tree keeps the language files beside the program.
    const Outcome version = cli({QStringLiteral("--version")});
    EXPECT_EQ(version.status, 0);
    EXPECT_EQ(version.err, QString());
    EXPECT_TRUE(version.out.startsWith(QStringLiteral("Tessmark v")));
    // The languages come from the Langs folder beside the program in the build tree.
    EXPECT_TRUE(version.out.contains(QStringLiteral("/Langs): Deutsch English Polski\n")))
        << version.out.toStdString();
    // Neither help nor version sent any request to the service.
    EXPECT_EQ(service.requests().size(), 0);
}

} // namespace
