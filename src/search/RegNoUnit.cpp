/*
 * Gives the title form its own prompt, history key and statement, whose %1 runSearch replaces with
 * the quoted pattern.
 */
#include "search/RegNoUnit.h"

TfrmRegNo::TfrmRegNo(SearchPanelHost &host, QWidget *parent)
    : TfrmName(host, QStringLiteral("Введите регистрационный номер документа*:"), Settings::RegNoSearches, parent)
{
    setObjectName(QStringLiteral("frmRegNo"));
}

void TfrmRegNo::btnSearchClick()
{
    // Nothing is added around the pattern.
    runSearch(typedText(), QStringLiteral("SELECT b.* FROM Book b WHERE b.RegNo like %1"));
}
