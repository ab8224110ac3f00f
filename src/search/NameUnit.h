#pragma once

#include <QWidget>

#include <memory>

class SearchPanelHost;

namespace Ui {
class TfrmName;
}

// The title panel: the user types a text and presses "Поиск" (or Enter);
// the documents whose title or annotation contains it, wildcards included,
// become the book list. The typed text stays while the panel is hidden.
class TfrmName : public QWidget
{
    Q_OBJECT

public:
    TfrmName(SearchPanelHost &host, QWidget *parent);
    ~TfrmName() override;

protected:
    // The registration-number panel: the same form under another prompt.
    TfrmName(SearchPanelHost &host, const QString &prompt, QWidget *parent);

    // The button's click handler; runs the search of the panel.
    virtual void btnSearchClick();
    QString typedText() const; // the text as typed, NUL characters left out
    // Hands the LIKE pattern to the book list through `sqlTemplate`, whose
    // "%1" takes it quoted; a pattern Jet would reject is not searched, and
    // why is shown under the text box instead.
    void runSearch(const QString &pattern, const QString &sqlTemplate);

private:
    void setPrompt(const QString &prompt);

    SearchPanelHost &m_host;
    std::unique_ptr<Ui::TfrmName> m_ui;
};
