#pragma once

#include <QWidget>

class QLabel;
class SearchPanelHost;

// The favourites panel (selector item «Избранное»): the documents the user
// has starred become the book list when the panel is shown, and again
// whenever a star is set or taken away while it is shown.
class FavouritesPanel : public QWidget
{
    Q_OBJECT

public:
    FavouritesPanel(SearchPanelHost &host, QWidget *parent);

protected:
    void showEvent(QShowEvent *event) override;

private:
    void search();

    SearchPanelHost &m_host;
    QLabel *m_note;
};
