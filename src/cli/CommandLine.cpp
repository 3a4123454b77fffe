/*
 * Parses the tessmark-cli arguments, runs one command and returns its exit status, printing
 * results on the output stream and problems on the error stream. run answers help and version
 * first, then takeOptions strips the options the command allows before dispatch. add and search
 * load the catalogue into a Downloader over a ConsoleDesktop, search once and save, under the
 * instance lock; list only reads. watch edits the watched folders in the saved settings.
 */
#include "cli/CommandLine.h"

#include "catalogue/CatalogueModel.h"
#include "catalogue/Intake.h"
#include "catalogue/MovieIdentification.h"
#include "platform/ConsoleDesktop.h"
#include "platform/Folders.h"
#include "platform/InstanceLock.h"
#include "platform/Version.h"
#include "retrieval/Downloader.h"
#include "settings/Settings.h"
#include "settings/SubtitleLanguages.h"

#include <QCoreApplication>
#include <QDir>
#include <QFileInfo>
#include <QJsonDocument>
#include <QJsonObject>
#include <QSet>
#include <algorithm>

namespace {

// The exit statuses run returns; a held instance lock is reported as BadUsage too.
constexpr int Done = 0;
constexpr int FileNotUsable = 1;
constexpr int BadUsage = 2;
constexpr int CatalogueNotSaved = 3;

const char *const UsageText =
    "usage: tessmark-cli hash FILE...\n"
    "       tessmark-cli add [--lang CODE] [--json] PATH...\n"
    "       tessmark-cli search [--lang CODE] [--json]\n"
    "       tessmark-cli list [--json]\n"
    "       tessmark-cli watch [add DIR | remove DIR]\n"
    "CODE is a two-letter subtitle language code, e.g. en, pl, de. --json prints one JSON\n"
    "object per movie and line. watch alone lists the watched folders.";

// A state without a name here prints as its underlying number, so every movie still gets a state
// in the report.
QString stateName(MovieState state) {
    switch (state) {
    case MovieState::Missing:
        return QStringLiteral("Missing");
    case MovieState::New:
        return QStringLiteral("New");
    case MovieState::Searching:
        return QStringLiteral("Searching");
    case MovieState::Downloaded:
        return QStringLiteral("Downloaded");
    default:
        return QString::number(qToUnderlying(state));
    }
}

// One movie as a line of JSON, for scripts.
QString movieJson(const MovieEntry &movie) {
    // Compact JSON keeps the whole object on one line; subtitlePlaced is true only for the
    // Downloaded state.
    const QJsonObject object{
        {QStringLiteral("path"), movie.fileName},
        {QStringLiteral("hash"), movie.hash},
        {QStringLiteral("size"), movie.size},
        {QStringLiteral("state"), stateName(movie.state)},
        {QStringLiteral("title"), movie.title},
        {QStringLiteral("year"), movie.year},
        {QStringLiteral("imdb"), movie.imdb},
        {QStringLiteral("subtitlePlaced"), movie.state == MovieState::Downloaded},
    };
    return QString::fromUtf8(QJsonDocument(object).toJson(QJsonDocument::Compact));
}

// The window may have stored a folder with a trailing "/".
bool isSameFolder(const QString &stored, const QString &folder) {
    // Only the stored side is cleaned: watch passes folder already absolute and cleaned, so a
    // stored "/films/" matches "/films".
    return QDir::cleanPath(stored) == folder;
}

bool isCommand(const QString &command, std::initializer_list<const char *> names) {
    return std::any_of(names.begin(), names.end(),
                       [&command](const char *name) { return command == QLatin1String(name); });
}

} // namespace

CommandLine::CommandLine(std::FILE *output, std::FILE *errors)
    : m_out(output)
    , m_err(errors) {}

// Flushing after each line keeps output and error lines in the order they were printed when both
// go to one terminal.
void CommandLine::print(std::FILE *stream, const QString &line) {
    std::fprintf(stream, "%s\n", line.toUtf8().constData());
    std::fflush(stream);
}

// An empty problem prints only the usage text, as for a bare call; the result is always BadUsage.
int CommandLine::usage(const QString &problem) {
    if (!problem.isEmpty())
        print(m_err, QStringLiteral("tessmark-cli: ") + problem);
    print(m_err, QLatin1String(UsageText));
    return BadUsage;
}

// Goes to standard output and returns Done, unlike usage; the codes are listed in position order.
int CommandLine::help() {
    print(m_out, QLatin1String(UsageText));
    QStringList codes;
    for (int position = 0; position < SubtitleLanguages::count(); ++position)
        codes.append(SubtitleLanguages::twoLetterCode(position));
    print(m_out, QStringLiteral("Language codes: ") + codes.join(QLatin1Char(' ')));
    return Done;
}

// The interface language files are named too: an installed copy that cannot find them would
// talk in built-in English only, and this is where a person (or a package check) sees it.
int CommandLine::version() {
    print(m_out, QLatin1String(Version::TitleText));
    const QDir folder(Folders::languageFolder());
    // Only *.ini files, sorted by name; completeBaseName drops the last suffix, so "pl.ini" is
    // listed as "pl".
    const QStringList files = folder.entryList({QStringLiteral("*.ini")}, QDir::Files, QDir::Name);
    QStringList names;
    for (const QString &file : files)
        names.append(QFileInfo(file).completeBaseName());
    print(m_out,
          QStringLiteral("Interface languages (%1): %2")
              .arg(QDir::toNativeSeparators(folder.absolutePath()),
                   names.isEmpty() ? QStringLiteral("none found") : names.join(QLatin1Char(' '))));
    return Done;
}

int CommandLine::run(const QStringList &arguments) {
    if (arguments.isEmpty())
        return usage(QString());
    const QString command = arguments.first();
    // Help and version are recognised only as the first argument; later on they fall to the
    // command's own checks.
    if (command == QLatin1String("--help") || command == QLatin1String("-h") ||
        command == QLatin1String("help"))
        return help();
    if (command == QLatin1String("--version"))
        return version();
    QStringList rest = arguments.mid(1);
    Options options;
    // Options come off the front of rest for every command, but only those the command allows;
    // "hash --json a.mkv" keeps "--json" as a file name.
    if (const QString problem = takeOptions(command, rest, options); !problem.isEmpty())
        return usage(problem);
    if (command == QLatin1String("hash"))
        return rest.isEmpty() ? usage(QStringLiteral("hash needs at least one file")) : hash(rest);
    if (command == QLatin1String("add"))
        return rest.isEmpty() ? usage(QStringLiteral("add needs at least one path"))
                              : addAndSearch(rest, options);
    if (command == QLatin1String("search"))
        return rest.isEmpty() ? addAndSearch({}, options)
                              : usage(QStringLiteral("search takes no paths; use add"));
    if (command == QLatin1String("list"))
        return rest.isEmpty() ? list(options) : usage(QStringLiteral("list takes no arguments"));
    if (command == QLatin1String("watch"))
        return watch(rest);
    if (command.startsWith(QLatin1Char('-')))
        return usage(QStringLiteral("unknown option '%1'").arg(command));
    return usage(QStringLiteral("unknown command '%1'").arg(command));
}

// The options before the paths: --lang CODE for add and search, --json for add, search and
// list, in any order.
QString CommandLine::takeOptions(const QString &command, QStringList &rest, Options &options) {
    // Stops at the first argument that is not an option of this command; everything after it,
    // option-like or not, stays in rest as a path. A repeated --lang keeps the last code. An empty
    // result means success.
    while (!rest.isEmpty()) {
        if (rest.first() == QLatin1String("--json") &&
            isCommand(command, {"add", "search", "list"})) {
            options.json = true;
            rest.removeFirst();
        } else if (rest.first() == QLatin1String("--lang") &&
                   isCommand(command, {"add", "search"})) {
            if (rest.size() < 2)
                return QStringLiteral("--lang needs a language code");
            options.language = rest.at(1);
            rest = rest.mid(2);
            // Checked after both arguments are consumed, so the message can name the code; run
            // then returns BadUsage.
            if (SubtitleLanguages::positionOfTwoLetterCode(options.language) < 0)
                return QStringLiteral("unknown subtitle language '%1'").arg(options.language);
        } else {
            break;
        }
    }
    return QString();
}

int CommandLine::hash(const QStringList &files) {
    // Every file is tried even after a failure; one failed file makes the status FileNotUsable
    // while the others still print.
    int status = Done;
    for (const QString &file : files) {
        IntakeValues identity;
        const QString movieHash = computeMovieHash(file, true, identity);
        if (movieHash.isEmpty()) {
            print(m_err, file + QStringLiteral(": no movie hash (missing, not a regular file, "
                                               "unreadable, or shorter than 10,485,760 bytes)"));
            status = FileNotUsable;
            continue;
        }
        // Tab-separated: hash, the size field, the MD5, that size turned back into a number for
        // sizeText, and the path as given.
        print(m_out, QStringList{movieHash, identity.sizeText, identity.md5,
                                 sizeText(identity.sizeText.toLongLong()), file}
                         .join(QLatin1Char('\t')));
    }
    return status;
}

int CommandLine::addAndSearch(const QStringList &paths, const Options &options) {
    // Refused while the program runs for this user, before anything is loaded or saved.
    InstanceLock lock;
    if (!lock.tryLock()) {
        print(m_err, QStringLiteral("tessmark-cli: Tessmark is running for this user; it keeps the "
                                    "catalogue. Add the movies in its window, or close it first."));
        return BadUsage;
    }
    ConsoleDesktop desktop(m_err);
    Downloader road(desktop, Downloader::defaultPlaces());
    road.schedule.stop(); // one run, on demand
    // Loaded before any path is added, so rowsBefore counts only the rows already in the
    // catalogue.
    road.loadCatalogue();

    Settings settings;
    SettingsStore().load(settings, QCoreApplication::applicationDirPath());
    road.setExtras(settings.extras);
    // --lang wins over the saved choice; preselect also gets the system language, and a position
    // below 0 afterwards means none of them gave a usable language.
    road.setSubtitleLanguage(SubtitleLanguages::preselect(
        options.language.isEmpty() ? settings.subtitleLanguage : options.language,
        SubtitleLanguages::systemLanguage()));
    if (road.subtitleLanguagePosition() < 0)
        return usage(QStringLiteral("no subtitle language is chosen in the settings and none "
                                    "matches the system's language: give --lang CODE"));

    const int rowsBefore = road.list.rowCount();
    QSet<int> reported;
    int status = Done;
    for (const QString &path : paths) {
        // A path counts as refused when the row count did not grow, it is not listed under its
        // absolute path and it is not a folder; a folder that held no movie is not an error.
        const int rowsAtStart = road.list.rowCount();
        const QString absolute = QFileInfo(path).absoluteFilePath();
        road.intake.addPath(absolute);
        const int listed = road.list.rowOfFileName(absolute);
        if (road.list.rowCount() == rowsAtStart && listed < 0 && !QFileInfo(path).isDir()) {
            // Intake has already said why it refused a path it cannot keep.
            if (Intake::canKeepPath(absolute))
                print(m_err, path + QStringLiteral(": not added (no movie hash: missing, not a "
                                                   "regular file, unreadable, or shorter than "
                                                   "10,485,760 bytes)"));
            status = FileNotUsable;
        }
        // A path already in the catalogue is found too, so it is reported even though no row was
        // added.
        if (listed >= 0)
            reported.insert(listed);
    }
    // One search over the whole catalogue, then a save; a failed save sets status 3 but the report
    // still prints.
    road.schedule.runNow(SearchTrigger::CommandLine);
    if (!road.saveCatalogue())
        status = CatalogueNotSaved;

    // Without paths every row is reported; with paths, the rows from rowsBefore on plus those of
    // paths already listed. Example: 5 rows before, a new file lands at row 5 and an old one sits
    // at row 2, so rows 2 and 5 print in that order.
    for (int row = paths.isEmpty() ? 0 : rowsBefore; row < road.list.rowCount(); ++row)
        reported.insert(row);
    QList<int> rows(reported.cbegin(), reported.cend());
    std::sort(rows.begin(), rows.end());
    for (const int row : rows) {
        const MovieEntry &movie = road.list.entry(row);
        if (options.json) {
            print(m_out, movieJson(movie));
            continue;
        }
        QStringList line{stateName(movie.state), movie.fileName};
        if (movie.state == MovieState::Downloaded)
            line.append(QFileInfo(movie.fileName).absolutePath());
        print(m_out, line.join(QLatin1Char('\t')));
    }
    return status;
}

int CommandLine::list(const Options &options) {
    // Reads the catalogue without the instance lock and calls no save; text columns are state,
    // size text, hash, title and path.
    ConsoleDesktop desktop(m_err);
    Downloader road(desktop, Downloader::defaultPlaces());
    road.schedule.stop();
    road.loadCatalogue();
    for (int row = 0; row < road.list.rowCount(); ++row) {
        const MovieEntry &movie = road.list.entry(row);
        print(m_out, options.json ? movieJson(movie)
                                  : QStringList{stateName(movie.state), road.list.sizeText(row),
                                                movie.hash, movie.title, movie.fileName}
                                        .join(QLatin1Char('\t')));
    }
    return Done;
}

// The watched folders of the settings: listed, or one added or removed. Changing them while the
// program runs is refused: its settings dialog would write its own list back when it closes.
int CommandLine::watch(const QStringList &arguments) {
    if (arguments.isEmpty()) {
        // Listing reads the saved extras only and needs no lock.
        const QStringList folders = SettingsStore().loadExtras().watchFolders;
        for (const QString &folder : folders)
            print(m_out, folder);
        return Done;
    }
    const QString action = arguments.first();
    if (!isCommand(action, {"add", "remove"}) || arguments.size() != 2)
        return usage(QStringLiteral("watch takes nothing, or add DIR, or remove DIR"));
    InstanceLock lock;
    if (!lock.tryLock()) {
        print(m_err, QStringLiteral("tessmark-cli: Tessmark is running for this user; change the "
                                    "watched folders in its settings, or close it first."));
        return BadUsage;
    }
    SettingsStore store;
    ExtraOptions extras = store.loadExtras();
    // Relative folders are made absolute against the working folder and cleaned, so "films/" and
    // "./films" become the same path.
    const QString folder = QDir::cleanPath(QFileInfo(arguments.at(1)).absoluteFilePath());
    const int status = action == QLatin1String("add") ? addWatchedFolder(extras, folder)
                                                      : removeWatchedFolder(extras, folder);
    // Saved only on Done; an already watched folder also returns Done, so the unchanged list is
    // written again.
    if (status == Done)
        store.saveExtras(extras);
    return status;
}

int CommandLine::addWatchedFolder(ExtraOptions &extras, const QString &folder) {
    // Checks run in order: already watched (not an error), a path the catalogue could not keep,
    // not an existing folder, then the MaxWatchFolders limit.
    if (std::any_of(extras.watchFolders.cbegin(), extras.watchFolders.cend(),
                    [&folder](const QString &watched) { return isSameFolder(watched, folder); })) {
        print(m_err, folder + QStringLiteral(": watched already"));
        return Done;
    }
    if (!Intake::canKeepPath(folder)) {
        // The catalogue could keep none of the movies in it.
        print(m_err, QStringLiteral("tessmark-cli: a folder with a line break in its path cannot "
                                    "be watched"));
        return FileNotUsable;
    }
    if (!QFileInfo(folder).isDir()) {
        print(m_err, folder + QStringLiteral(": no such folder"));
        return FileNotUsable;
    }
    if (extras.watchFolders.size() >= ExtraOptions::MaxWatchFolders) {
        print(m_err, QStringLiteral("tessmark-cli: no more than %1 folders can be watched")
                         .arg(ExtraOptions::MaxWatchFolders));
        return FileNotUsable;
    }
    extras.watchFolders.append(folder);
    return Done;
}

int CommandLine::removeWatchedFolder(ExtraOptions &extras, const QString &folder) {
    // removeIf drops every stored entry matching the folder, duplicates included; none found is
    // FileNotUsable.
    if (extras.watchFolders.removeIf(
            [&folder](const QString &watched) { return isSameFolder(watched, folder); }) > 0)
        return Done;
    print(m_err, folder + QStringLiteral(": not a watched folder"));
    return FileNotUsable;
}
