#include "app/IndexingStatus.h"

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
    m_stop->setObjectName(QStringLiteral("btnStopIndexing"));
    m_stop->setText(QStringLiteral("Прервать"));
    m_stop->setToolTip(QStringLiteral("Прервать индексирование (Esc); уже прочитанное остаётся в индексе"));
    m_stop->setAutoRaise(true);
    m_stop->hide();
    bar->addPermanentWidget(m_text);
    bar->addPermanentWidget(m_stop);
    // The window sees the key presses that the widgets inside leave alone.
    bar->window()->installEventFilter(this);
    connect(m_stop, &QToolButton::clicked, &m_index, &FullTextCatalogue::cancel);
    connect(&m_index, &FullTextCatalogue::progress, this, &IndexingStatus::progress);
    connect(&m_index, &FullTextCatalogue::finished, this, &IndexingStatus::finished);
}

bool IndexingStatus::eventFilter(QObject *watched, QEvent *event)
{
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
    m_text->setToolTip(QString());
    m_text->show();
    m_stop->show();
}

void IndexingStatus::finished(const FullTextIndexer::Summary &summary)
{
    m_stop->hide();
    QString text;
    if (!summary.error.isEmpty())
        text = QStringLiteral("Индексирование не выполнено: ") + summary.error;
    else if (summary.cancelled)
        text = QStringLiteral("Индексирование прервано");
    else if (!summary.noText.isEmpty() || !summary.failed.isEmpty())
        text = QStringLiteral("Проиндексировано; без текста: %1, пропущено: %2").arg(summary.noText.size()).arg(summary.failed.size());
    QStringList named;
    if (!summary.noText.isEmpty())
        named << QStringLiteral("Без текстового слоя:") << summary.noText;
    if (!summary.failed.isEmpty())
        named << QStringLiteral("Пропущены:") << summary.failed;
    m_text->setText(text);
    m_text->setToolTip(named.join(QLatin1Char('\n')));
    m_text->setVisible(!text.isEmpty());
}
