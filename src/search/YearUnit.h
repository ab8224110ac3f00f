#pragma once

#include "search/ListPanel.h"

// The year panel: every year of publication in the catalogue, ascending,
// shown with " год"; a row finds the documents of that year.
class TfrmYear : public ListPanel
{
    Q_OBJECT

public:
    TfrmYear(SearchPanelHost &host, QWidget *parent);

protected:
    QString shownText(const ListRecord &record) const override; // tblYearYEARGetText
    QString searchSql(const ListRecord &record) const override; // tblYearAfterScroll
};
