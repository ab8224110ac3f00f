#include "search/TextSearchPanel.h"

#include "ui_TextSearchPanel.h"

#include "widgets/Announcer.h"
#include "widgets/ReadableColours.h"
#include "base/SettingsStore.h"
#include "catalogue/LikePatternSyntax.h"
#include "search/SearchHistory.h"
#include "search/SearchPanelForm.h"
#include "search/SearchPanelHost.h"

TextSearchPanel::TextSearchPanel(SearchPanelHost &host, QWidget *parent)
    : TextSearchPanel(host, QStringLiteral("Введите часть названия или аннотации*:"), Settings::TitleSearches, parent)
{
    setObjectName(QStringLiteral("frmName"));
}

TextSearchPanel::TextSearchPanel(SearchPanelHost &host, const QString &prompt, const SettingKey<QStringList> &historyKey,
                                 QWidget *parent)
    : QWidget(parent), m_host(host), m_ui(std::make_unique<Ui::TextSearchPanel>())
{
    m_ui->setupUi(this);
    m_history = new SearchHistory(m_ui->patternEdit, historyKey);
    setSearchPanelFont(this);
    setPrompt(prompt);
    m_ui->wildcardNoteLabel->setAccessibleName(m_ui->noteCaptionLabel->text());
    m_ui->panelFrame->setBackgroundRole(QPalette::Base);
    setFocusProxy(m_ui->patternEdit);
    ReadableColours::useErrorColour(m_ui->patternProblemLabel);
    m_ui->patternProblemLabel->setAccessibleName(QStringLiteral("Ошибка в шаблоне"));
    // The message speaks of the text it was given; a changed text has its own.
    connect(m_ui->patternEdit, &QLineEdit::textChanged, this, [this] { showProblem(QString()); });
    // The note on wildcards is the field's description, for a screen reader.
    m_ui->patternEdit->setAccessibleDescription(m_ui->wildcardNoteLabel->text());
    // The panel is no dialog, so its default button is pressed by hand.
    // Enter in the open history takes a text from it instead.
    connect(m_ui->patternEdit, &QLineEdit::returnPressed, this, [this] {
        if (!m_history->isOpen())
            m_ui->searchButton->click();
    });
    connect(m_ui->searchButton, &QPushButton::clicked, this, [this] { onSearchClicked(); });

    // The list follows the typing once it pauses; a newer text restarts the
    // pause, so only the latest is searched. A text taken from the history
    // is searched at once.
    m_typingPause.setSingleShot(true);
    m_typingPause.setInterval(TypingPauseMs);
    connect(m_ui->patternEdit, &QLineEdit::textEdited, &m_typingPause, qOverload<>(&QTimer::start));
    connect(&m_typingPause, &QTimer::timeout, this, &TextSearchPanel::typingPaused);
    // Queued: the search reorders the history, which the drop-down is still reading.
    connect(m_history, &SearchHistory::chosen, m_ui->searchButton, &QPushButton::click, Qt::QueuedConnection);
    // A text is kept in the history when the user is done with it: Enter,
    // or leaving the box after the list followed the typing.
    connect(m_ui->patternEdit, &QLineEdit::editingFinished, this, [this] {
        if (!m_lastSearched.isEmpty() && typedText() == m_lastSearched)
            m_history->add(m_lastSearched);
    });
}

TextSearchPanel::~TextSearchPanel() = default;

void TextSearchPanel::setPrompt(const QString &prompt)
{
    m_ui->promptLabel->setText(prompt);
    m_ui->patternEdit->setAccessibleName(prompt);
}

QString TextSearchPanel::typedText() const
{
    // An SQL text ends at a NUL character, so an (invisible, pasted) NUL
    // would cut the statement short; it is left out of the search.
    QString text = m_ui->patternEdit->text();
    text.remove(QChar(0));
    return text;
}

void TextSearchPanel::hideEvent(QHideEvent *event)
{
    m_typingPause.stop();
    QWidget::hideEvent(event);
}

void TextSearchPanel::typingPaused()
{
    // An emptied box waits for Enter: as-you-type never lists the whole catalogue.
    if (typedText().isEmpty())
        return;
    m_searchingAsTyped = true;
    onSearchClicked();
    m_searchingAsTyped = false;
}

void TextSearchPanel::runSearch(const QString &pattern, BookQuery (*queryOf)(const QString &pattern))
{
    m_typingPause.stop();
    const QString problem = LikePatternSyntax::problem(pattern);
    showProblem(problem);
    if (!problem.isEmpty())
        return;
    const QString searched = SettingsStore::value(Settings::IgnoreYo) ? LikePatternSyntax::treatingYoAsYe(pattern) : pattern;
    m_lastSearched = typedText();
    if (!m_searchingAsTyped)
        m_history->add(m_lastSearched);
    m_host.runBookQuery(queryOf(searched));
}

void TextSearchPanel::showProblem(const QString &problem)
{
    if (problem.isEmpty() && m_ui->patternProblemLabel->isHidden())
        return;
    m_ui->patternProblemLabel->setText(problem);
    m_ui->patternProblemLabel->setVisible(!problem.isEmpty());
    // A screen reader tells the message with the field, then the note on wildcards.
    const QString note = m_ui->wildcardNoteLabel->text();
    m_ui->patternEdit->setAccessibleDescription(problem.isEmpty() ? note : problem + QLatin1Char(' ') + note);
    Announcer::announce(m_ui->patternProblemLabel);
}

void TextSearchPanel::onSearchClicked()
{
    // The text as typed, wildcards and blanks included, found anywhere.
    runSearch(QLatin1Char('%') + typedText() + QLatin1Char('%'), [](const QString &pattern) {
        return BookQuery::text(pattern, BookQuery::Title | BookQuery::Annotation);
    });
}
