#pragma once

#include "service/MovieLookups.h"

#include <QDialog>

class Downloader;
class QLabel;
class QLineEdit;
class QPushButton;

// Asks for the IMDb number of a movie that the service could not name: the person types the
// number, checks it against the service (title, year and cover are shown) and confirms it for
// the entry. Every change of the number needs a new check before it can be confirmed.
class ImdbDialog final : public QDialog, private MovieDetailsView {
    Q_OBJECT
public:
    static constexpr int ClientWidth = 297;
    static constexpr int ClientHeight = 263;

    explicit ImdbDialog(Downloader &road, QWidget *parent = nullptr);

    // Shows the dialog modally, with an empty number, for the entry in row of the catalogue; a
    // confirmed number is then in the entry. The dialog's result.
    int askFor(int row);

protected:
    void showEvent(QShowEvent *event) override;

private:
    void onEImdbChanged();
    void onBtnCheckImdbClicked();
    void checkNumber();
    void onBtnGoImdbClicked();
    void onBtnOkClicked();
    void showTitleAndYear(const QString &title, const QString &year) override;
    void showCover(const QString &coverAddress) override;

    Downloader &m_road;
    int m_row = -1;

    // Named after the object names, which the language files use.
    QLabel *m_linsimdb = nullptr;
    QLineEdit *m_eImdb = nullptr;
    QPushButton *m_btnCheckImdb = nullptr;
    QPushButton *m_btnGoImdb = nullptr;
    QLabel *m_llTitle = nullptr;
    QLabel *m_llYear = nullptr;
    QLabel *m_imageCover = nullptr;
    QPushButton *m_btnOk = nullptr;
    QPushButton *m_btnCancel = nullptr;
};
