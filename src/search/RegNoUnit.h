#pragma once

#include "search/NameUnit.h"

// The registration-number panel: the title panel's form, where the typed
// pattern must match the whole registration number.
class TfrmRegNo : public TfrmName
{
    Q_OBJECT

public:
    TfrmRegNo(SearchPanelHost &host, QWidget *parent);

protected:
    void btnSearchClick() override;
};
