#include "search/NameUnit.h"

#include "ui_NameUnit.h"

#include "base/SettingsStore.h"
#include "catalogue/LikePatternSyntax.h"
#include "catalogue/SqlLiteral.h"
#include "search/SearchPanelForm.h"
#include "search/SearchPanelHost.h"

TfrmName::TfrmName(SearchPanelHost &host, QWidget *parent)
    : TfrmName(host, QStringLiteral("Введите часть названия или аннотации*:"), parent)
{
    setObjectName(QStringLiteral("frmName"));
}

TfrmName::TfrmName(SearchPanelHost &host, const QString &prompt, QWidget *parent)
    : QWidget(parent), m_host(host), m_ui(std::make_unique<Ui::TfrmName>())
{
    m_ui->setupUi(this);
    setSearchPanelFont(this);
    setPrompt(prompt);
    m_ui->Label1->setAccessibleName(m_ui->lcLayoutItem2->text());
    m_ui->ListView1->setBackgroundRole(QPalette::Base);
    setFocusProxy(m_ui->editName);
    m_ui->lblPatternProblem->setStyleSheet(QStringLiteral("color: #b00020;"));
    m_ui->lblPatternProblem->setAccessibleName(QStringLiteral("Ошибка в шаблоне"));
    // The message speaks of the text it was given; a changed text has its own.
    connect(m_ui->editName, &QLineEdit::textChanged, m_ui->lblPatternProblem, &QLabel::hide);
    // The panel is no dialog, so its default button is pressed by hand.
    connect(m_ui->editName, &QLineEdit::returnPressed, m_ui->btnSearch, &QPushButton::click);
    connect(m_ui->btnSearch, &QPushButton::clicked, this, [this] { btnSearchClick(); });
}

TfrmName::~TfrmName() = default;

void TfrmName::setPrompt(const QString &prompt)
{
    m_ui->lcLayoutItem1->setText(prompt);
    m_ui->editName->setAccessibleName(prompt);
}

QString TfrmName::typedText() const
{
    // An SQL text ends at a NUL character, so an (invisible, pasted) NUL
    // would cut the statement short; it is left out of the search.
    QString text = m_ui->editName->text();
    text.remove(QChar(0));
    return text;
}

void TfrmName::runSearch(const QString &pattern, const QString &sqlTemplate)
{
    const QString problem = LikePatternSyntax::problem(pattern);
    m_ui->lblPatternProblem->setText(problem);
    m_ui->lblPatternProblem->setVisible(!problem.isEmpty());
    if (!problem.isEmpty())
        return;
    const QString searched =
        SettingsStore::value(Settings::IgnoreYo) ? LikePatternSyntax::treatingYoAsYe(pattern) : pattern;
    m_host.RunBookQuery(sqlTemplate.arg(sqlStringLiteral(searched)));
}

void TfrmName::btnSearchClick()
{
    // The text as typed, wildcards and blanks included, found anywhere.
    runSearch(QLatin1Char('%') + typedText() + QLatin1Char('%'),
              QStringLiteral("SELECT b.* FROM Book b WHERE b.Title like %1 or b.Annotation Like %1"));
}
