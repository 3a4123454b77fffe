#pragma once

#include "catalogue/MovieIdentification.h"

#include <QObject>
#include <QStringList>
#include <QTimer>
#include <functional>

class CatalogueModel;
class Desktop;
class MessageTable;

// Every way a movie enters the catalogue ends in addFile: the "ADD MOVIE" and "ADD FOLDER"
// buttons, drops on the main window, paths handed over by a second start, the command-line
// argument and the torrent hand-off. After adding, intake asks for a search run a fraction of a
// second later, saying who added: the add buttons, or a hand-off through addPath (nobody need be
// looking at the window, so that run reports its outcome with a balloon).
class Intake final : public QObject {
    Q_OBJECT
public:
    static constexpr int HandOffPollInterval = 200;

    // Who added movies, told to the search run asked for after them.
    enum class AddedBy { Window, HandOff };
    using SearchRequest = std::function<void(AddedBy)>;

    Intake(CatalogueModel &list, Desktop &desktop, const MessageTable &messages,
           SearchRequest requestSearch, QObject *parent = nullptr);

    // Adds one movie file; returns its new row, or -1 when nothing was added (busy, a path with
    // a line break, duplicate, no movie hash). With prepared set the identity comes from the
    // torrent hand-off's intake values and the file is not read.
    int addFile(const QString &path, bool prepared);

    // One handed-over path of any kind: movie file, folder, subtitle text or torrent path.
    void addPath(const QString &path);

    // Adds the movie files directly inside folder, extension by extension; subfolders are not
    // entered. Pending events run after each entry.
    void scanFolder(const QString &folder);

    // Files that appeared in a watched folder and stopped growing. Unlike the other ways in, no
    // note is shown: a file already listed, or one whose path the catalogue cannot keep, is
    // passed over silently (nobody chose it). A search follows when any was added.
    void addSettledFiles(const QStringList &files);

    // "ADD MOVIE" once its dialog has chosen files.
    void addChosenFiles(const QStringList &files);
    // "ADD FOLDER": scans the folder of the folder dialog (lastDirectory) and asks for a search.
    void addChosenFolder();
    // Files and folders dropped on the main window: handled from the last to the first.
    void addDropped(const QStringList &paths);

    // The hand-off queue, filled from a second start and drained by a timer every
    // HandOffPollInterval.
    void queueHandOff(const QString &path);
    const QStringList &handOffQueue() const { return m_handOffQueue; }
    void onNewFilesTimer();

    // The folder dialog's current folder, stored as "lastDirectory" with the settings.
    const QString &lastDirectory() const { return m_lastDirectory; }
    void setLastDirectory(const QString &folder) { m_lastDirectory = folder; }

    bool isAdding() const { return m_adding; }
    const IntakeValues &intakeValues() const { return m_intakeValues; }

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
        Intake &m_intake;
    };

    bool startTorrentHandOff(const QString &path);
    bool refusedForLineBreak(const QString &path);

    CatalogueModel &m_list;
    Desktop &m_desktop;
    const MessageTable &m_messages;
    SearchRequest m_requestSearch;
    QTimer m_newFilesTimer;
    QStringList m_handOffQueue;
    QString m_lastDirectory;
    IntakeValues m_intakeValues;
    bool m_adding = false;
    int m_batchDepth = 0;
    bool m_addedInBatch = false;
};
