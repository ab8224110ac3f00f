#pragma once

#include "search/ListPanel.h"

// The rubric panel: the rubrics of the ГСНТИ rubricator in the catalogue's
// order, each shown as its three two-digit codes and its name; a row finds
// the documents linked to exactly that rubric.
class RubricPanel : public ListPanel
{
    Q_OBJECT

public:
    RubricPanel(SearchPanelHost &host, QWidget *parent);

protected:
    QString shownText(const ListRecord &record) const override;
    BookQuery searchQuery(const ListRecord &record) const override;

private:
    // fullRubric: "76.01.00. Name", cut to 256 characters.
    static QString fullRubric(qint64 code1, qint64 code2, qint64 code3, const QString &name);
};
