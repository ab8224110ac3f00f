#include "search/SearchPanelFactory.h"

#include "search/AuthorsUnit.h"
#include "search/InstUnit.h"
#include "search/RegNoUnit.h"
#include "search/RubrUnit.h"
#include "search/TypeUnit.h"
#include "search/YearUnit.h"

QWidget *createSearchPanel(int index, SearchPanelHost &host, QWidget *parent)
{
    switch (index) {
    case 0:
        return new TfrmRubr(host, parent);
    case 1:
        return new TfrmAuthors(host, parent);
    case 2:
        return new TfrmInst(host, parent);
    case 3:
        return new TfrmYear(host, parent);
    case 4:
        return new TfrmType(host, parent);
    case 5:
        return new TfrmName(host, parent);
    case 6:
        return new TfrmRegNo(host, parent);
    default:
        return nullptr;
    }
}
