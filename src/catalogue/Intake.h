#pragma once

#include "catalogue/MovieIdentification.h"

#include <QObject>
#include <QStringList>
#include <QTimer>

class CatalogueModel;
class Desktop;
class MessageTable;

// Every way a movie enters the catalogue ends in addFile: the "ADD MOVIE" and "ADD FOLDER"
// buttons, drops on the main window, paths handed over by a second start, the command-line
// argument and the torrent hand-off. After adding, intake arms TimerCheck so that a search run
// follows a fraction of a second later: 200 ms after the add buttons, 201 ms after addPath.
// The odd millisecond tells the search run that nobody is looking at the window, so it reports
// its outcome with a balloon.
class Intake final : public QObject {
    Q_OBJECT
public:
    static constexpr int ButtonCheckDelay = 200;
    static constexpr int HandOffCheckDelay = 201;
    static constexpr int HandOffPollInterval = 200;

    Intake(CatalogueModel &list, Desktop &desktop, const MessageTable &messages, QTimer &TimerCheck,
           QObject *parent = nullptr);

    // Adds one movie file; returns its new row, or -1 when nothing was added (busy, a path with
    // a line break, duplicate, no movie hash). With prepared set the identity comes from the
    // torrent hand-off's intake values and the file is not read.
    int addFile(const QString &path, bool prepared);

    // One handed-over path of any kind: movie file, folder, subtitle text or torrent path.
    void addPath(const QString &path);

    // Adds the movie files directly inside folder, extension by extension; subfolders are not
    // entered. Pending events run after each entry.
    void scanFolder(const QString &folder);

    // "ADD MOVIE" once its dialog has chosen files.
    void addChosenFiles(const QStringList &files);
    // "ADD FOLDER": scans the folder of the folder dialog (lastDirectory) and arms the search.
    void addChosenFolder();
    // Files and folders dropped on the main window: handled from the last to the first.
    void addDropped(const QStringList &paths);

    // The hand-off queue, filled from a second start and drained by TimerNewFiles.
    void queueHandOff(const QString &path);
    const QStringList &handOffQueue() const { return queue; }
    void onNewFilesTimer();

    // The folder dialog's current folder, stored as "lastDirectory" with the settings.
    const QString &lastDirectory() const { return folderDialogFolder; }
    void setLastDirectory(const QString &folder) { folderDialogFolder = folder; }

    bool isAdding() const { return Adding; }
    const IntakeValues &intakeValues() const { return intake; }

    // Whether the catalogue can keep path: not when it holds a line break. Such paths are
    // refused with a note wherever they enter.
    static bool canKeepPath(const QString &path);

    // The movie extensions looked for, in this order, by the folder scan and for a subtitle text.
    static const QStringList &movieExtensions();

signals:
    // A batch of intake (one add, a folder scan, a drop, the files of a dialog, the drained
    // hand-off queue) has ended and added at least one movie.
    void moviesAdded();

private:
    // Intake calls nest (a drop hands each path to addPath, a folder scan lets a hand-off
    // run between its steps): only the outermost one ends a batch.
    class Batch {
    public:
        explicit Batch(Intake &intake);
        ~Batch();
        Batch(const Batch &) = delete;
        Batch &operator=(const Batch &) = delete;

    private:
        Intake &intake;
    };

    bool startTorrentHandOff(const QString &path);
    bool refusedForLineBreak(const QString &path);
    void armCheckTimer(int milliseconds);

    CatalogueModel &list;
    Desktop &desktop;
    const MessageTable &messages;
    QTimer &TimerCheck;
    QTimer TimerNewFiles;
    QStringList queue;
    QString folderDialogFolder;
    IntakeValues intake;
    bool Adding = false;
    int batchDepth = 0;
    bool addedInBatch = false;
};
