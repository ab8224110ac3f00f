/*
 * Shows the full-text index's build as a label and one button in the status bar. The index drives
 * it through two signals: progress() sets the running text and the stop button, finished()
 * replaces them with the outcome. The button has two meanings, and stopClick() chooses between
 * them by asking the index whether it is building, not by the button's caption. Esc, caught on the
 * window, cancels as the button does.
 */
#include "app/IndexingStatus.h"

#include "catalogue/CatalogueError.h"
#include "fulltext/FullTextCatalogue.h"
#include "fulltext/IndexingProgress.h"

#include <QKeyEvent>
#include <QLabel>
#include <QStatusBar>
#include <QToolButton>

IndexingStatus::IndexingStatus(FullTextCatalogue &index, QStatusBar *bar)
    : QObject(bar), m_index(index), m_text(new QLabel(bar)), m_stop(new QToolButton(bar))
{
    m_text->setObjectName(QStringLiteral("barIndexing"));
    m_text->hide();
    m_stop->setObjectName(QStringLiteral("stopIndexingButton"));
    m_stop->setAutoRaise(true);
    m_stop->hide();
    bar->addPermanentWidget(m_text);
    bar->addPermanentWidget(m_stop);
    // The window sees the key presses that the widgets inside leave alone.
    bar->window()->installEventFilter(this);
    connect(m_stop, &QToolButton::clicked, this, &IndexingStatus::stopClick);
    connect(&m_index, &FullTextCatalogue::progress, this, &IndexingStatus::progress);
    connect(&m_index, &FullTextCatalogue::finished, this, &IndexingStatus::finished);
}

bool IndexingStatus::eventFilter(QObject *watched, QEvent *event)
{
    // Esc is consumed only during a build; at other times it goes on to the window's normal
    // handling.
    if (event->type() == QEvent::KeyPress && static_cast<QKeyEvent *>(event)->key() == Qt::Key_Escape
        && m_index.isBuilding()) {
        m_index.cancel();
        return true;
    }
    return QObject::eventFilter(watched, event);
}

void IndexingStatus::progress(int done, int total)
{
    m_text->setText(IndexingProgress(done, total));
    // Clears the file names that an earlier run may have left in the tool tip.
    m_text->setToolTip(QString());
    m_text->show();
    m_stop->setText(QStringLiteral("Прервать"));
    m_stop->setToolTip(QStringLiteral("Прервать индексирование (Esc); уже прочитанное остаётся в индексе"));
    m_stop->show();
}

void IndexingStatus::stopClick()
{
    if (m_index.isBuilding()) {
        m_index.cancel();
        return;
    }
    // With no build running the button means going on. If that cannot start, the reason takes the
    // label's place and the button goes.
    try {
        m_index.resume();
    } catch (const CatalogueError &error) {
        m_text->setText(QStringLiteral("Индексирование не выполнено: ") + error.message());
        m_stop->hide();
    }
}

void IndexingStatus::finished(const FullTextIndexer::Summary &summary)
{
    // A stopped build can go on from where it was.
    m_stop->setText(QStringLiteral("Продолжить"));
    m_stop->setToolTip(QStringLiteral("Прочитать в индекс остальные документы"));
    // Only a cancelled run can be continued, so after a complete or failed one the button
    // disappears.
    m_stop->setVisible(summary.cancelled);
    // The first case that fits wins: an error, then a stop, then documents without text or
    // skipped. A run with none of these leaves the text empty, which hides the label below.
    QString text;
    if (!summary.error.isEmpty())
        text = QStringLiteral("Индексирование не выполнено: ") + summary.error;
    else if (summary.cancelled)
        text = QStringLiteral("Индексирование прервано");
    else if (!summary.noText.isEmpty() || !summary.failed.isEmpty())
        text = QStringLiteral("Проиндексировано; без текста: %1, пропущено: %2").arg(summary.noText.size()).arg(summary.failed.size());
    // The tool tip lists the files under a heading for each kind, one per line, also when the
    // label tells of an error or a stop.
    QStringList named;
    if (!summary.noText.isEmpty())
        named << QStringLiteral("Без текстового слоя:") << summary.noText;
    if (!summary.failed.isEmpty())
        named << QStringLiteral("Пропущены:") << summary.failed;
    m_text->setText(text);
    m_text->setToolTip(named.join(QLatin1Char('\n')));
    m_text->setVisible(!text.isEmpty());
}
