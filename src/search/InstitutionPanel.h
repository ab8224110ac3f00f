#pragma once

#include "search/ListPanel.h"

// The institution panel: every institution by its name, sorted by the name;
// a row finds the documents of that institution by its identifier.
class InstitutionPanel : public ListPanel
{
    Q_OBJECT

public:
    InstitutionPanel(SearchPanelHost &host, QWidget *parent);

protected:
    QString shownText(const ListRecord &record) const override; // the name, shown directly
    BookQuery searchQuery(const ListRecord &record) const override;
};
