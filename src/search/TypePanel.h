#pragma once

#include "search/ListPanel.h"

// The document-type panel: every type code in the catalogue, in the order
// of the codes, shown by its name (an empty row for a code without one); a
// row finds the documents of exactly that code.
class TypePanel : public ListPanel
{
    Q_OBJECT

public:
    TypePanel(SearchPanelHost &host, QWidget *parent);

protected:
    QString shownText(const ListRecord &record) const override;
    BookQuery searchQuery(const ListRecord &record) const override;
};
