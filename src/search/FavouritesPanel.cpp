/*
 * Keeps the book list in step with the starred documents. Showing the panel and changing the
 * favourites both lead to search(), which reads the current stars, words the note to suit and
 * hands the query to the host.
 */
#include "search/FavouritesPanel.h"

#include "base/Favourites.h"
#include "search/SearchPanelForm.h"
#include "search/SearchPanelHost.h"

#include <QLabel>
#include <QVBoxLayout>

FavouritesPanel::FavouritesPanel(SearchPanelHost &host, QWidget *parent)
    : QWidget(parent), m_host(host), m_note(new QLabel(this))
{
    setObjectName(QStringLiteral("frmFavourites"));
    setSearchPanelFont(this);
    auto *layout = new QVBoxLayout(this);
    layout->setContentsMargins(8, 8, 8, 8);
    m_note->setObjectName(QStringLiteral("favouritesLabel"));
    m_note->setWordWrap(true);
    m_note->setTextFormat(Qt::PlainText);
    layout->addWidget(m_note);
    layout->addStretch(1);
    connect(&m_host.favourites(), &Favourites::changed, this, [this] {
        // While hidden, the panel must not replace the book list another panel has filled; the
        // next showEvent searches anyway.
        if (isVisible())
            search();
    });
}

void FavouritesPanel::showEvent(QShowEvent *event)
{
    QWidget::showEvent(event);
    search();
}

void FavouritesPanel::search()
{
    const QStringList regNos = m_host.favourites().regNos();
    m_note->setText(regNos.isEmpty()
                        ? QStringLiteral("Избранных документов пока нет. Чтобы добавить документ в избранное, "
                                         "щёлкните звёздочку перед его названием в списке или нажмите Ctrl+D.")
                        : QStringLiteral("Документы, отмеченные звёздочкой. Щелчок по звёздочке или Ctrl+D "
                                         "убирает документ из избранного."));
    // The query runs for an empty list too, so taking away the last star does not leave the
    // previous query in force.
    m_host.runBookQuery(BookQuery::favourites(regNos));
}
