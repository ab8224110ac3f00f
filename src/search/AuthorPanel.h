#pragma once

#include "search/ListPanel.h"

// The author panel: every author, shown as surname, no-break space and
// initials, sorted by that text; a row finds the documents of that author
// by the author's identifier.
class AuthorPanel : public ListPanel
{
    Q_OBJECT

public:
    AuthorPanel(SearchPanelHost &host, QWidget *parent);

protected:
    QString shownText(const ListRecord &record) const override;
    BookQuery searchQuery(const ListRecord &record) const override;

private:
    // fullInfo: the name and the initials as stored, joined by U+00A0 so that
    // the list never wraps between them; cut to 256 characters.
    static QString fullInfo(const QString &name, const QString &initials);
};
