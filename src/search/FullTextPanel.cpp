#include "search/FullTextPanel.h"

#include "ui_FullTextPanel.h"

#include "widgets/Announcer.h"
#include "widgets/ReadableColours.h"
#include "base/PathSettings.h"
#include "base/SettingsStore.h"
#include "catalogue/CatalogueConnection.h"
#include "fulltext/FullTextCatalogue.h"
#include "fulltext/FullTextQuery.h"
#include "fulltext/FullTextResult.h"
#include "search/SearchHistory.h"
#include "search/SearchPanelForm.h"
#include "search/SearchPanelHost.h"

namespace {

// The found records, best first. The list's loading keeps their order.
BookQuery rankedBookQuery(const QList<FullTextHit> &hits)
{
    QList<BookQuery::Hit> ranked;
    ranked.reserve(hits.size());
    for (const FullTextHit &hit : hits)
        ranked.append({hit.bookId, hit.score});
    return BookQuery::fullText(std::move(ranked));
}

} // namespace

FullTextPanel::FullTextPanel(SearchPanelHost &host, QWidget *parent)
    : QWidget(parent), m_host(host), m_ui(std::make_unique<Ui::FullTextPanel>())
{
    setObjectName(QStringLiteral("frmFullText"));
    m_ui->setupUi(this);
    m_history = new SearchHistory(m_ui->queryEdit, Settings::FullTextSearches);
    m_search = new FullTextSearch(this);
    connect(m_search, &FullTextSearch::found, this, &FullTextPanel::onFound);
    connect(m_search, &FullTextSearch::failed, this, [this](const QString &message) {
        showError(QStringLiteral("Поиск в тексте документов не выполнен: ") + message);
    });
    setSearchPanelFont(this);
    m_ui->queryEdit->setAccessibleName(m_ui->promptLabel->text());
    m_ui->wildcardNoteLabel->setAccessibleName(m_ui->noteCaptionLabel->text());
    m_ui->panelFrame->setBackgroundRole(QPalette::Base);
    ReadableColours::useErrorColour(m_ui->errorLabel);
    m_ui->errorLabel->setAccessibleName(QStringLiteral("Ошибка в запросе"));
    m_ui->errorLabel->hide();
    setFocusProxy(m_ui->queryEdit);
    // The message speaks of the query it was given; a changed query has its own.
    connect(m_ui->queryEdit, &QLineEdit::textChanged, this, [this] { showError(QString()); });
    // The panel is no dialog, so its default button is pressed by hand;
    // Enter in the open history takes a query from it instead.
    connect(m_ui->queryEdit, &QLineEdit::returnPressed, this, [this] {
        if (!m_history->isOpen())
            m_ui->searchButton->click();
    });
    connect(m_ui->searchButton, &QPushButton::clicked, this, &FullTextPanel::onSearchClicked);
    // Queued: the search reorders the history, which the drop-down is still reading.
    connect(m_history, &SearchHistory::chosen, m_ui->searchButton, &QPushButton::click, Qt::QueuedConnection);
    // What was wrong with an index file (damaged, empty, set aside) and what is done instead.
    connect(&m_host.fullText(), &FullTextCatalogue::noticeChanged, this, [this](const QString &notice) {
        if (!notice.isEmpty())
            showError(notice);
    });
    if (startIndexing() && !m_host.fullText().notice().isEmpty())
        showError(m_host.fullText().notice());
    // A reconnect may have opened another catalogue: its own index follows.
    connect(&m_host.catalogue(), &CatalogueConnection::opened, this, [this] {
        m_search->cancel();
        showError(QString());
        startIndexing();
    });
}

FullTextPanel::~FullTextPanel() = default;

QString FullTextPanel::errorText() const
{
    return m_ui->errorLabel->isVisibleTo(this) ? m_ui->errorLabel->text() : QString();
}

void FullTextPanel::showError(const QString &text)
{
    m_ui->errorLabel->setText(text);
    m_ui->errorLabel->setVisible(!text.isEmpty());
    // A screen reader tells the message with the field.
    m_ui->queryEdit->setAccessibleDescription(text);
    Announcer::announce(m_ui->errorLabel);
}

bool FullTextPanel::startIndexing()
{
    // The index follows the open catalogue: another catalogue opens its own.
    try {
        m_host.fullText().start(m_host.catalogue(), m_host.catalogue().databaseFile(), PathSettings::current().pdfFolder);
        return true;
    } catch (const CatalogueError &error) {
        showError(QStringLiteral("Индекс текста документов недоступен: ") + error.message());
        return false;
    }
}

void FullTextPanel::onSearchClicked()
{
    // Whatever this query comes to, an older one's result is not shown.
    m_search->cancel();
    const FullTextQuery query = FullTextQuery::parse(m_ui->queryEdit->text());
    if (!query.isValid()) {
        showError(query.error());
        return;
    }
    showError(QString());
    if (!startIndexing())
        return;
    m_searchedText = m_ui->queryEdit->text();
    m_searchedIndex = m_host.fullText().searchTarget();
    m_search->start(m_searchedIndex, query);
}

void FullTextPanel::onFound(const FullTextQuery &query, const QList<FullTextHit> &hits)
{
    const FullTextSearch::Target index = m_host.fullText().searchTarget();
    if (index.file != m_searchedIndex.file || index.opening != m_searchedIndex.opening) {
        // The index was opened anew meanwhile (a damaged one made again): its hits are the ones to show.
        m_searchedIndex = index;
        m_search->start(index, query);
        return;
    }
    m_history->add(m_searchedText);
    m_host.runRankedBookQuery(rankedBookQuery(hits), std::make_shared<FullTextResult>(m_host.fullText(), query, hits));
}
