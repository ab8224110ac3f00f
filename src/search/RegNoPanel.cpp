/*
 * Gives the shared text-search form its own prompt and history key, and searches registration
 * numbers through BookQuery::regNo.
 */
#include "search/RegNoPanel.h"

RegNoPanel::RegNoPanel(SearchPanelHost &host, QWidget *parent)
    : TextSearchPanel(host, QStringLiteral("Введите регистрационный номер документа*:"), Settings::RegNoSearches, parent)
{
    setObjectName(QStringLiteral("frmRegNo"));
}

void RegNoPanel::onSearchClicked()
{
    // Nothing is added around the pattern.
    runSearch(typedText(), &BookQuery::regNo);
}
