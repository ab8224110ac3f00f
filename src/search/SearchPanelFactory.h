#pragma once

class QWidget;
class SearchPanelHost;

// Creates the search panel of a search-type selector index, owned by
// `parent`: 0 TfrmRubr, 1 TfrmAuthors, 2 TfrmInst, 3 TfrmYear, 4 TfrmType,
// 5 TfrmName, 6 TfrmRegNo. Any other index makes no panel (nullptr).
QWidget *createSearchPanel(int index, SearchPanelHost &host, QWidget *parent);
