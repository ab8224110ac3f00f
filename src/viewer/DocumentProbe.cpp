#include "viewer/DocumentProbe.h"

#include "pdfprotocol/ProbeAnswer.h"

#include <QFile>
#include <QFileInfo>

namespace {

// A good document, even a long one on a slow disc, answers well within this.
constexpr std::chrono::milliseconds ProbeTimeLimit{5000};
// The engine needs far less for any sane document; a damaged one that makes
// it allocate without end fails instead of taking the machine's memory.
constexpr qint64 ProbeMemoryLimit = 2LL * 1024 * 1024 * 1024;
// A helper started ahead that no file comes to ends after this.
constexpr std::chrono::milliseconds SpareTimeLimit{10 * 60 * 1000};

} // namespace

const QString DocumentProbe::HelperName = QStringLiteral("folioscope-pdfhelper");
const QString DocumentProbe::TimedOutText = QStringLiteral("Файл повреждён: его чтение не закончилось за отведённое время.");
const QString DocumentProbe::CrashedText = QStringLiteral("Файл повреждён: его чтение завершилось аварийно.");
const QString DocumentProbe::NotStartedText = QStringLiteral("Документ не проверен: не удалось запустить программу проверки (%1).");
const QString DocumentProbe::CancelledText = QStringLiteral("Открытие документа отменено.");

DocumentProbe::DocumentProbe(QObject *parent)
    : QObject(parent), m_program(HelperProcess::helperPath(HelperName)), m_arguments{QLatin1String(ProbeAnswer::command)}, m_timeLimit(ProbeTimeLimit)
{
}

void DocumentProbe::setHelper(const QString &program, const QStringList &argumentsBeforeFile)
{
    m_program = program;
    m_arguments = argumentsBeforeFile;
    m_spare.reset();
}

void DocumentProbe::setTimeLimit(std::chrono::milliseconds limit)
{
    m_timeLimit = limit;
}

DocumentProbe::Key DocumentProbe::keyOf(const QString &path)
{
    const QFileInfo info(path);
    return Key{path, info.exists() ? info.size() : -1, info.lastModified()};
}

std::optional<DocumentProbe::Verdict> DocumentProbe::cached(const QString &path) const
{
    const auto found = m_cache.constFind(keyOf(path));
    if (found == m_cache.constEnd())
        return std::nullopt;
    return *found;
}

void DocumentProbe::start(const QString &path)
{
    if (m_helper) {
        // Its answer would be about a file nobody waits for any more; it
        // is killed when it is deleted.
        m_helper->disconnect(this);
        m_helper.release()->deleteLater();
    }
    m_path = path;
    m_key = keyOf(path);
    ++m_runs;
    if (m_spare && m_spare->isRunning()) {
        // Started ahead and waiting: the file's name goes to it, and its
        // time limit counts from now.
        m_helper = std::move(m_spare);
        m_helper->setTimeLimit(m_timeLimit);
        m_helper->restartTimeLimit();
        connect(m_helper.get(), &HelperProcess::finished, this, &DocumentProbe::helperFinished);
        m_helper->write(QFile::encodeName(path) + '\0');
        m_helper->closeInput();
    } else {
        m_helper = newHelper(m_timeLimit);
        connect(m_helper.get(), &HelperProcess::finished, this, &DocumentProbe::helperFinished);
        m_helper->start(m_program, m_arguments + QStringList{path});
    }
    startSpare();
}

std::unique_ptr<HelperProcess> DocumentProbe::newHelper(std::chrono::milliseconds limit) const
{
    auto helper = std::make_unique<HelperProcess>();
    helper->setTimeLimit(limit);
    helper->setMemoryLimit(ProbeMemoryLimit);
    helper->setOutputLimit(4096);
    return helper;
}

void DocumentProbe::startSpare()
{
    m_spare.reset();
    if (m_arguments != QStringList{QLatin1String(ProbeAnswer::command)})
        return;
    m_spare = newHelper(SpareTimeLimit);
    m_spare->start(m_program, m_arguments + QStringList{QLatin1String(ProbeAnswer::nameFromInput)});
}

void DocumentProbe::cancel()
{
    if (m_helper)
        m_helper->cancel();
}

void DocumentProbe::helperFinished(const HelperProcess::Result &result)
{
    Verdict verdict;
    bool keep = true; // an answer about the file, not about this run
    switch (result.outcome) {
    case HelperProcess::Outcome::Finished:
        if (const auto answer = ProbeAnswer::parse(result.output)) {
            verdict.accepted = answer->accepted;
            verdict.pages = answer->pages;
            verdict.opensWithOutline = answer->opensWithOutline;
            if (!answer->accepted)
                verdict.reason = ProbeAnswer::reasonText(answer->reason);
        } else {
            // Ended without a word: the engine gave up on the file in its own way.
            verdict.reason = CrashedText;
        }
        break;
    case HelperProcess::Outcome::Crashed:
        verdict.reason = CrashedText;
        break;
    case HelperProcess::Outcome::TimedOut:
        verdict.reason = TimedOutText;
        break;
    case HelperProcess::Outcome::Cancelled:
        verdict.reason = CancelledText;
        keep = false;
        break;
    case HelperProcess::Outcome::NotStarted:
        verdict.reason = NotStartedText.arg(HelperName);
        keep = false;
        break;
    }
    if (keep)
        m_cache.insert(m_key, verdict);
    emit finished(m_path, verdict);
}
