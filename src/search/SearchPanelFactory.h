#pragma once

#include "search/SearchType.h"

class QWidget;
class SearchPanelHost;

// Creates the search panel of a search type, owned by `parent`.
QWidget *createSearchPanel(SearchType type, SearchPanelHost &host, QWidget *parent);
