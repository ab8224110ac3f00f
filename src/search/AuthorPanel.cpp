#include "search/AuthorPanel.h"

#include "search/ListTexts.h"

namespace {
// Stepen, Zvanie and Health_Key_Auth are read with the table and shown nowhere.
enum Field { Author_Id, Name, Initials, Stepen, Zvanie, Health_Key_Auth };
} // namespace

AuthorPanel::AuthorPanel(SearchPanelHost &host, QWidget *parent)
    : ListPanel(host,
                {QStringLiteral("Авторы"), QStringLiteral("SELECT * FROM Author"),
                 {QStringLiteral("Author_Id"), QStringLiteral("Name"), QStringLiteral("Initials"),
                  QStringLiteral("Stepen"), QStringLiteral("Zvanie"), QStringLiteral("Health_Key_Auth")},
                 {Author_Id},
                 true},
                parent)
{
    setObjectName(QStringLiteral("frmAuthors"));
}

QString AuthorPanel::fullInfo(const QString &name, const QString &initials)
{
    return cutToFieldSize(name + QChar(QChar::Nbsp) + initials);
}

QString AuthorPanel::shownText(const ListRecord &record) const
{
    return fullInfo(record.text(Name), record.text(Initials));
}

QString AuthorPanel::searchSql(const ListRecord &record) const
{
    return QStringLiteral("SELECT b.* FROM Book b INNER JOIN Book_Author ba ON b.Book_Id=ba.Book_Id "
                          "WHERE ba.Author_Id=%1")
        .arg(record.integer(Author_Id));
}
