// Saves the two generations of a catalogue (Generations.h) to one file in turn, for ever, and
// reports each save whole on standard output: the crash-safety test kills it at random moments.
// Usage: catalogue_saver PATH MOVIES

#include "Generations.h"
#include "catalogue/CatalogueFile.h"

#include <QCoreApplication>
#include <cstdio>

int main(int argc, char **argv) {
    QCoreApplication application(argc, argv);
    const QStringList arguments = QCoreApplication::arguments();
    if (arguments.size() != 3)
        return 2;
    const int movies = arguments.at(2).toInt();
    CatalogueModel generations[2];
    for (int generation = 0; generation < 2; ++generation)
        fillGeneration(generations[generation], generation, movies);
    for (int generation = 1;; generation = 1 - generation) {
        if (!writeCatalogueFile(generations[generation], arguments.at(1),
                                PreviousCatalogue::KeepCopy)
                 .isEmpty())
            return 1;
        std::printf("saved %d\n", generation);
        std::fflush(stdout);
    }
}
