#include "search/SearchPanelFactory.h"

#include "search/AuthorsUnit.h"
#include "search/FavouritesUnit.h"
#include "search/InstUnit.h"
#include "search/RegNoUnit.h"
#include "search/RubrUnit.h"
#include "search/TypeUnit.h"
#include "search/YearUnit.h"

QWidget *createSearchPanel(SearchType type, SearchPanelHost &host, QWidget *parent)
{
    switch (type) {
    case SearchType::Rubrics:
        return new TfrmRubr(host, parent);
    case SearchType::Authors:
        return new TfrmAuthors(host, parent);
    case SearchType::Institutions:
        return new TfrmInst(host, parent);
    case SearchType::Years:
        return new TfrmYear(host, parent);
    case SearchType::DocumentTypes:
        return new TfrmType(host, parent);
    case SearchType::Title:
        return new TfrmName(host, parent);
    case SearchType::RegNumber:
        return new TfrmRegNo(host, parent);
    case SearchType::Favourites:
        return new TfrmFavourites(host, parent);
    }
    return nullptr;
}
