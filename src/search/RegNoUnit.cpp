#include "search/RegNoUnit.h"

#include "catalogue/SqlLiteral.h"
#include "search/SearchPanelHost.h"

TfrmRegNo::TfrmRegNo(SearchPanelHost &host, QWidget *parent)
    : TfrmName(host, QStringLiteral("Введите регистрационный номер документа*:"), parent)
{
    setObjectName(QStringLiteral("frmRegNo"));
}

void TfrmRegNo::btnSearchClick()
{
    // Nothing is added around the pattern.
    host().RunBookQuery(QStringLiteral("SELECT b.* FROM Book b WHERE b.RegNo like %1").arg(sqlStringLiteral(typedText())));
}
