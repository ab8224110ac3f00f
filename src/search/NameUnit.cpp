#include "search/NameUnit.h"

#include "ui_NameUnit.h"

#include "base/SettingsStore.h"
#include "catalogue/LikePatternSyntax.h"
#include "catalogue/SqlLiteral.h"
#include "search/SearchHistory.h"
#include "search/SearchPanelForm.h"
#include "search/SearchPanelHost.h"

TfrmName::TfrmName(SearchPanelHost &host, QWidget *parent)
    : TfrmName(host, QStringLiteral("Введите часть названия или аннотации*:"), Settings::TitleSearches, parent)
{
    setObjectName(QStringLiteral("frmName"));
}

TfrmName::TfrmName(SearchPanelHost &host, const QString &prompt, const SettingKey<QStringList> &historyKey,
                   QWidget *parent)
    : QWidget(parent), m_host(host), m_ui(std::make_unique<Ui::TfrmName>())
{
    m_ui->setupUi(this);
    m_history = new SearchHistory(m_ui->editName, historyKey);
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
    // Enter in the open history takes a text from it instead.
    connect(m_ui->editName, &QLineEdit::returnPressed, this, [this] {
        if (!m_history->isOpen())
            m_ui->btnSearch->click();
    });
    connect(m_ui->btnSearch, &QPushButton::clicked, this, [this] { btnSearchClick(); });

    // The list follows the typing once it pauses; a newer text restarts the
    // pause, so only the latest is searched. A text taken from the history
    // is searched at once.
    m_typingPause.setSingleShot(true);
    m_typingPause.setInterval(TypingPauseMs);
    connect(m_ui->editName, &QLineEdit::textEdited, &m_typingPause, qOverload<>(&QTimer::start));
    connect(&m_typingPause, &QTimer::timeout, this, &TfrmName::typingPaused);
    // Queued: the search reorders the history, which the drop-down is still reading.
    connect(m_history, &SearchHistory::chosen, m_ui->btnSearch, &QPushButton::click, Qt::QueuedConnection);
    // A text is kept in the history when the user is done with it: Enter,
    // or leaving the box after the list followed the typing.
    connect(m_ui->editName, &QLineEdit::editingFinished, this, [this] {
        if (!m_lastSearched.isEmpty() && typedText() == m_lastSearched)
            m_history->add(m_lastSearched);
    });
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

void TfrmName::hideEvent(QHideEvent *event)
{
    m_typingPause.stop();
    QWidget::hideEvent(event);
}

void TfrmName::typingPaused()
{
    // An emptied box waits for Enter: as-you-type never lists the whole catalogue.
    if (typedText().isEmpty())
        return;
    m_searchingAsTyped = true;
    btnSearchClick();
    m_searchingAsTyped = false;
}

void TfrmName::runSearch(const QString &pattern, const QString &sqlTemplate)
{
    m_typingPause.stop();
    const QString problem = LikePatternSyntax::problem(pattern);
    m_ui->lblPatternProblem->setText(problem);
    m_ui->lblPatternProblem->setVisible(!problem.isEmpty());
    if (!problem.isEmpty())
        return;
    const QString searched =
        SettingsStore::value(Settings::IgnoreYo) ? LikePatternSyntax::treatingYoAsYe(pattern) : pattern;
    m_lastSearched = typedText();
    if (!m_searchingAsTyped)
        m_history->add(m_lastSearched);
    m_host.RunBookQuery(sqlTemplate.arg(sqlStringLiteral(searched)));
}

void TfrmName::btnSearchClick()
{
    // The text as typed, wildcards and blanks included, found anywhere.
    runSearch(QLatin1Char('%') + typedText() + QLatin1Char('%'),
              QStringLiteral("SELECT b.* FROM Book b WHERE b.Title like %1 or b.Annotation Like %1"));
}
