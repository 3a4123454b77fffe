/*
 * Checks that a save killed with SIGKILL leaves the catalogue file, and its backup copy when one
 * exists, holding one of two known generations whole. Both generations are built in memory with
 * fillGeneration and turned into per-movie text by describe, and generation 0 is written first.
 * Each of 30 rounds starts the CATALOGUE_SAVER program on that path, waits for its first output,
 * sleeps a random time, kills it, and then matches the reloaded file against the two texts.
 */
#include "Generations.h"
#include "catalogue/CatalogueFile.h"
#include "support/QtPrinters.h"
#include "support/TestFiles.h"

#include <QFile>
#include <QProcess>
#include <QRandomGenerator>
#include <QThread>
#include <csignal>
#include <gtest/gtest.h>

namespace {

// Movies in each generation; the same number goes to fillGeneration and to the saver as its second
// argument.
constexpr int Movies = 3000;

// The catalogue as its movies' fields, one text per movie.
QStringList describe(const CatalogueModel &list) {
    QStringList movies;
    for (int row = 0; row < list.rowCount(); ++row) {
        const MovieEntry &entry = list.entry(row);
        movies.append(QStringList{entry.fileName, QString::number(entry.size), list.sizeText(row),
                                  entry.hash, entry.title, entry.genres,
                                  entry.added.toString(Qt::ISODate),
                                  entry.lastCheck.toString(Qt::ISODate)}
                          .join(QLatin1Char('|')));
    }
    return movies;
}

// Which generation the file holds whole, or -1 when it holds neither.
int generationIn(const QString &path, const QStringList (&generations)[2]) {
    CatalogueModel loaded;
    if (!readCatalogueFile(loaded, path).isEmpty())
        return -1;
    const QStringList movies = describe(loaded);
    for (int generation = 0; generation < 2; ++generation)
        if (movies == generations[generation])
            return generation;
    return -1;
}

TEST(CatalogueCrashSafety, KilledSaveLeavesTheOldOrTheNewFileWhole) {
    TestFolder folder;
    const QString path = folder.path(QStringLiteral("movies.dat"));
    QStringList generations[2];
    for (int generation = 0; generation < 2; ++generation) {
        CatalogueModel list;
        fillGeneration(list, generation, Movies);
        generations[generation] = describe(list);
        if (generation == 0) {
            ASSERT_EQ(writeCatalogueFile(list, path, PreviousCatalogue::Replace), QString());
        }
    }

    // The seed is drawn once and appears in every failure message, so a failing run's sleeps can
    // be repeated by seeding with it.
    const quint32 seed = QRandomGenerator::global()->generate();
    SCOPED_TRACE(testing::Message() << "random seed " << seed);
    QRandomGenerator random(seed);
    int found[2] = {0, 0};
    for (int round = 0; round < 30; ++round) {
        QProcess saver;
        saver.start(QStringLiteral(CATALOGUE_SAVER), {path, QString::number(Movies)});
        ASSERT_TRUE(saver.waitForStarted()) << saver.errorString().toStdString();
        // Once a save has been reported the file may hold either generation; the kill then
        // falls anywhere in the saves that follow.
        ASSERT_TRUE(saver.waitForReadyRead(60'000)) << "round " << round;
        // bounded(150U) gives 0 to 149 milliseconds.
        QThread::msleep(random.bounded(150U));
        ASSERT_EQ(::kill(static_cast<pid_t>(saver.processId()), SIGKILL), 0);
        ASSERT_TRUE(saver.waitForFinished());
        // CrashExit shows that the kill, not a normal exit, ended the saver.
        ASSERT_EQ(saver.exitStatus(), QProcess::CrashExit) << "round " << round;

        const int generation = generationIn(path, generations);
        ASSERT_NE(generation, -1) << "round " << round;
        ++found[generation];
        // The copy kept before each replacement is whole as well.
        const QString backup = catalogueBackupPath(path);
        if (QFile::exists(backup)) {
            ASSERT_NE(generationIn(backup, generations), -1) << "round " << round;
        }
    }
    // Neither count has to be above zero for the test to pass.
    RecordProperty("old", found[0]);
    RecordProperty("new", found[1]);
}

} // namespace
