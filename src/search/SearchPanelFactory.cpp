/*
 * Maps a search type to a newly created panel, passing the host and the parent on to its
 * constructor. The caller gets a plain QWidget, so the panel classes stay known only here.
 */
#include "search/SearchPanelFactory.h"

#include "search/AuthorPanel.h"
#include "search/FavouritesPanel.h"
#include "search/FullTextPanel.h"
#include "search/InstitutionPanel.h"
#include "search/RegNoPanel.h"
#include "search/RubricPanel.h"
#include "search/TypePanel.h"
#include "search/YearPanel.h"

QWidget *createSearchPanel(SearchType type, SearchPanelHost &host, QWidget *parent)
{
    switch (type) {
    case SearchType::Rubrics:
        return new RubricPanel(host, parent);
    case SearchType::Authors:
        return new AuthorPanel(host, parent);
    case SearchType::Institutions:
        return new InstitutionPanel(host, parent);
    case SearchType::Years:
        return new YearPanel(host, parent);
    case SearchType::DocumentTypes:
        return new TypePanel(host, parent);
    case SearchType::Title:
        // TextSearchPanel is declared through RegNoPanel.h, whose class derives from it.
        return new TextSearchPanel(host, parent);
    case SearchType::RegNumber:
        return new RegNoPanel(host, parent);
    case SearchType::Favourites:
        return new FavouritesPanel(host, parent);
    case SearchType::FullText:
        return new FullTextPanel(host, parent);
    }
    // Reached only by a value that is none of the enumerators, such as one cast from a number.
    return nullptr;
}
