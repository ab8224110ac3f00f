#pragma once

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
// run says why under the field and leaves the list as it was. As in the
// other text panels, the last queries are offered below the field.
class FullTextPanel : public QWidget
{
    Q_OBJECT

public:
    FullTextPanel(SearchPanelHost &host, QWidget *parent);
    ~FullTextPanel() override;

    // The message under the field; empty when there is none.
    QString errorText() const;

private:
    // False, the failure shown, when the index cannot be opened.
    bool startIndexing();
    void onSearchClicked();
    void showError(const QString &text);

    SearchPanelHost &m_host;
    std::unique_ptr<Ui::FullTextPanel> m_ui;
    SearchHistory *m_history;
};
