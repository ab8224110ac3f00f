#pragma once

#include "search/TextSearchPanel.h"

// The registration-number panel: the title panel's form, where the typed
// pattern must match the whole registration number.
class RegNoPanel : public TextSearchPanel
{
    Q_OBJECT

public:
    RegNoPanel(SearchPanelHost &host, QWidget *parent);

protected:
    void onSearchClicked() override;
};
