#include "fulltext/FullTextSearch.h"

#include "catalogue/CatalogueError.h"

#include <mutex>

// Lives on the search thread with its connection; runs the searches in the
// order they were started, skipping those superseded meanwhile.
class FullTextSearch::Worker : public QObject
{
public:
    explicit Worker(std::shared_ptr<const std::atomic<quint64>> wanted)
        : m_wanted(std::move(wanted)) {}

    // The hits, or the failure's message; nothing when superseded.
    template <class Deliver>
    void run(quint64 search, const Target &target, const FullTextQuery &query, Deliver deliver)
    {
        if (isReplaced(search))
            return;
        beforeSearch(query);
        try {
            QList<FullTextHit> hits;
            if (!target.file.isEmpty()) {
                if (!m_index.isOpen() || m_file != target.file || m_opening != target.opening) {
                    m_index.close();
                    m_index.open(target.file, target.access);
                    m_file = target.file;
                    m_opening = target.opening;
                }
                // A newer search or a cancel stops this one's statements.
                m_index.setCancelled([this, search] { return isReplaced(search); });
                hits = m_index.search(query);
            }
            if (!isReplaced(search))
                deliver(std::move(hits), QString());
        } catch (const CatalogueError &error) {
            if (isReplaced(search))
                return; // stopped for a newer one, or failed with nobody waiting
            // The next search opens the index anew: it may have been replaced.
            m_index.close();
            if (!isReplaced(search))
                deliver({}, error.message());
        }
    }

    void setBeforeSearch(std::function<void(const FullTextQuery &)> hook)
    {
        const std::lock_guard lock(m_hookMutex);
        m_beforeSearch = std::move(hook);
    }

private:
    bool isReplaced(quint64 search) const { return m_wanted->load() != search; }

    void beforeSearch(const FullTextQuery &query)
    {
        std::function<void(const FullTextQuery &)> hook;
        {
            const std::lock_guard lock(m_hookMutex);
            hook = m_beforeSearch;
        }
        if (hook)
            hook(query);
    }

    std::shared_ptr<const std::atomic<quint64>> m_wanted;
    FullTextIndex m_index;
    QString m_file;
    quint64 m_opening = 0;
    std::mutex m_hookMutex;
    std::function<void(const FullTextQuery &)> m_beforeSearch;
};

FullTextSearch::FullTextSearch(QObject *parent)
    : QObject(parent), m_searches(QStringLiteral("FullTextSearch"))
{
    m_worker = new Worker(m_searches.wanted());
    m_searches.adopt(m_worker);
}

FullTextSearch::~FullTextSearch() = default;

void FullTextSearch::start(const Target &target, const FullTextQuery &query)
{
    const quint64 search = m_searches.begin();
    const auto deliver = [this, search, query](QList<FullTextHit> hits, QString message) {
        QMetaObject::invokeMethod(
            this,
            [this, search, query, hits = std::move(hits), message = std::move(message)] {
                // A search started or cancelled since has the say.
                if (!m_searches.isCurrent(search))
                    return;
                m_searches.end();
                if (message.isEmpty())
                    emit found(query, hits);
                else
                    emit failed(message);
            },
            Qt::QueuedConnection);
    };
    QMetaObject::invokeMethod(
        m_worker, [worker = m_worker, search, target, query, deliver] { worker->run(search, target, query, deliver); },
        Qt::QueuedConnection);
}

void FullTextSearch::cancel()
{
    m_searches.cancel();
}

void FullTextSearch::setBeforeSearch(std::function<void(const FullTextQuery &)> beforeSearch)
{
    m_worker->setBeforeSearch(std::move(beforeSearch));
}
