#pragma once

#include "fulltext/FullTextSearch.h"

#include <QWidget>

#include <memory>

class SearchHistory;
class SearchPanelHost;

namespace Ui {
class FullTextPanel;
}

// The full-text panel: the words typed are looked for in the text of the
// documents themselves (by stem, in phrases, with И/ИЛИ/НЕ), and the
// documents found become the book list, best first, each with its words in
// context. Choosing the panel starts indexing the catalogue's files in the
// background; a search finds what is indexed so far. A query that cannot
// run says why under the field and leaves the list as it was. The index is
// searched on a thread of its own; a query sent while one runs replaces it.
// As in the
// other text panels, the last queries are offered below the field.
class FullTextPanel : public QWidget
{
    Q_OBJECT

public:
    FullTextPanel(SearchPanelHost &host, QWidget *parent);
    ~FullTextPanel() override;

    // The message under the field; empty when there is none.
    QString errorText() const;
    // Whether a query sent is still being looked for in the index.
    bool isSearching() const { return m_search->isRunning(); }

private:
    // False, the failure shown, when the index cannot be opened.
    bool startIndexing();
    void onSearchClicked();
    void showError(const QString &text);
    void onFound(const FullTextQuery &query, const QList<FullTextHit> &hits);

    SearchPanelHost &m_host;
    std::unique_ptr<Ui::FullTextPanel> m_ui;
    SearchHistory *m_history;
    FullTextSearch *m_search;
    QString m_searchedText;                 // as typed, for the history once found
    FullTextSearch::Target m_searchedIndex; // the result's snippets come from the same index
};
