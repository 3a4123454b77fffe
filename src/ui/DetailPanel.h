#pragma once

#include <QList>
#include <QObject>

class Downloader;
class QLabel;
class QWidget;
struct MovieEntry;

// The details of the selected movie in the lower half of the main window: the title (its first
// 35 characters), the value labels beside their captions, and the cover. The labels are the
// window's own children at fixed places, named as the language files name them.
class DetailPanel final : public QObject {
    Q_OBJECT
public:
    // The panel shows this much of a title.
    static constexpr int TitleLength = 35;

    DetailPanel(QWidget &window, Downloader &road);

    // The panel's controls, at their places in a window of the layout's height.
    const QList<QWidget *> &controls() const { return m_controls; }

    // The texts and the cover of entry. The cover fetch lets events run; a cover that arrives
    // after the panel was filled again is not shown.
    void showMovie(const MovieEntry &entry);
    // The texts alone: after a language was applied, the value labels hold the file's captions.
    void showTexts(const MovieEntry &entry);
    // No movie selected: the title stands for itself, the values are "-", no cover.
    void clear();

private:
    Downloader &m_road;
    QList<QWidget *> m_controls;
    QLabel *m_imageCover = nullptr;
    QLabel *m_lTitle = nullptr;
    QLabel *m_lYear = nullptr;
    QLabel *m_lTime = nullptr;
    QLabel *m_lRes = nullptr;
    QLabel *m_lGenre = nullptr;
    QLabel *m_lRating = nullptr;
    QLabel *m_lVotes = nullptr;
    QLabel *m_lWstawil = nullptr;
    // Counts fills, so that a cover arriving after the selection moved on is not shown.
    quint64 m_fill = 0;
};
