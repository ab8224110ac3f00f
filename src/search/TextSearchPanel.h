#pragma once

#include "base/SettingsStore.h"
#include "catalogue/BookQuery.h"

#include <QTimer>
#include <QWidget>

#include <memory>

class SearchHistory;
class SearchPanelHost;

namespace Ui {
class TextSearchPanel;
}

// The title panel: the user types a text and presses "Поиск" (or Enter);
// the documents whose title or annotation contains it, wildcards included,
// become the book list. The list also follows the typing itself, after a
// short pause; the texts searched are offered again in a drop-down. The
// typed text stays while the panel is hidden.
class TextSearchPanel : public QWidget
{
    Q_OBJECT

public:
    // How long typing must pause before the list follows it.
    static constexpr int TypingPauseMs = 300;

    TextSearchPanel(SearchPanelHost &host, QWidget *parent);
    ~TextSearchPanel() override;

    SearchHistory &history() const { return *m_history; }

protected:
    // The registration-number panel: the same form under another prompt.
    TextSearchPanel(SearchPanelHost &host, const QString &prompt, const SettingKey<QStringList> &historyKey,
                    QWidget *parent);

    // The button's click handler; runs the search of the panel.
    virtual void onSearchClicked();
    // A panel hidden before its typing paused searches nothing more.
    void hideEvent(QHideEvent *event) override;
    QString typedText() const; // the text as typed, NUL characters left out
    // Hands the query that `queryOf` makes of the LIKE pattern to the book
    // list; a pattern Jet would reject is not searched, and why is shown
    // under the text box instead.
    void runSearch(const QString &pattern, BookQuery (*queryOf)(const QString &pattern));

private:
    void setPrompt(const QString &prompt);
    // Shows why a pattern is not searched under the field; none hides it.
    void showProblem(const QString &problem);
    void typingPaused();

    SearchPanelHost &m_host;
    std::unique_ptr<Ui::TextSearchPanel> m_ui;
    SearchHistory *m_history;
    QTimer m_typingPause;
    QString m_lastSearched;          // the text of the last search handed over
    bool m_searchingAsTyped = false; // the search follows the typing: not yet a text for the history
};
