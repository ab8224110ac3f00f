/*
 * Prints a file through CUPS and reports the result as a finished() signal with a Russian
 * explanation. start() hands run() to the worker thread; run() connects, sends the file, then asks
 * for the job's state at intervals until the job ends, a request fails or the job is dropped. The
 * message templates keep apart a file that was not sent, a job that ended unprinted and a job
 * whose fate is unknown. CUPS keeps its last error per thread, so cupsProblem() has to run on the
 * thread whose request failed, before another CUPS request replaces it.
 */
#include "viewer/CupsPrintJob.h"

#include <QFile>
#include <QThread>

#include <cups/cups.h>

#include <vector>

namespace {

constexpr int ConnectTimeoutMs = 10000;
constexpr unsigned long PollIntervalMs = 250;

// What the server's answer means, in Russian.
QString statusText(ipp_status_t status)
{
    switch (status) {
    case IPP_STATUS_ERROR_NOT_ACCEPTING_JOBS:
        return QStringLiteral("принтер не принимает задания");
    case IPP_STATUS_ERROR_NOT_FOUND:
        return QStringLiteral("принтер не найден на сервере печати");
    case IPP_STATUS_ERROR_FORBIDDEN:
    case IPP_STATUS_ERROR_NOT_AUTHENTICATED:
    case IPP_STATUS_ERROR_NOT_AUTHORIZED:
        return QStringLiteral("сервер печати не разрешает эту печать");
    case IPP_STATUS_ERROR_DOCUMENT_FORMAT_NOT_SUPPORTED:
        return QStringLiteral("принтер не печатает документы этого вида");
    case IPP_STATUS_ERROR_ATTRIBUTES_OR_VALUES:
    case IPP_STATUS_ERROR_CONFLICTING:
        return QStringLiteral("принтер не поддерживает выбранные параметры печати");
    case IPP_STATUS_ERROR_REQUEST_ENTITY:
        return QStringLiteral("документ слишком велик для сервера печати");
    case IPP_STATUS_ERROR_BUSY:
        return QStringLiteral("принтер занят");
    case IPP_STATUS_ERROR_SERVICE_UNAVAILABLE:
        return QStringLiteral("сервер печати недоступен");
    case IPP_STATUS_ERROR_TIMEOUT:
        return QStringLiteral("сервер печати не ответил вовремя");
    default:
        // The code is padded to four hexadecimal digits: 0x0500 is shown as 0500.
        return QStringLiteral("сервер печати отказал (код %1)").arg(int(status), 4, 16, QLatin1Char('0'));
    }
}

// The refusal in Russian, and after it the server's own words.
QString cupsProblem()
{
    const QString told = statusText(cupsLastError());
    const QString words = QString::fromUtf8(cupsLastErrorString()).trimmed();
    // The server's words are left out when there are none or when they would only repeat the
    // Russian text.
    return words.isEmpty() || words == told ? told : told + QStringLiteral(" (") + words + u')';
}

// The text of a job's attribute, empty when CUPS left it out.
QString textOf(ipp_t *response, const char *name)
{
    // IPP_TAG_ZERO matches a value of any type, so the attribute is found whether or not its text
    // carries a language.
    ipp_attribute_t *attribute = ippFindAttribute(response, name, IPP_TAG_ZERO);
    return attribute ? QString::fromUtf8(ippGetString(attribute, 0, nullptr)) : QString();
}

// Expects a state that run() has found to be stopped or later and not completed; whatever is
// neither stopped nor canceled counts as aborted.
QString endedWithoutPrinting(ipp_jstate_t state)
{
    switch (state) {
    case IPP_JSTATE_STOPPED:
        return QStringLiteral("задание остановлено");
    case IPP_JSTATE_CANCELED:
        return QStringLiteral("задание отменено");
    default:
        return QStringLiteral("задание прервано");
    }
}

// The connection to the print server that CUPS is set up to use here.
struct Connection
{
    // A blocking connection, given up after ConnectTimeoutMs. On failure http is null, which run()
    // checks before using it.
    Connection()
        : http(httpConnect2(cupsServer(), ippPort(), nullptr, AF_UNSPEC, cupsEncryption(), 1, ConnectTimeoutMs,
                            nullptr))
    {
    }
    ~Connection() { httpClose(http); }
    // A copy would close the same connection a second time.
    Connection(const Connection &) = delete;
    Connection &operator=(const Connection &) = delete;
    http_t *http;
};

} // namespace

// Filled with both arguments in a single arg() call, so a percent sign in a printer's name is not
// taken for a placeholder.
const QString CupsPrintJob::SendFailedText = QStringLiteral("Не удалось отправить документ на принтер «%1»: %2");
const QString CupsPrintJob::NotPrintedText = QStringLiteral("Принтер «%1» не напечатал документ: %2");
const QString CupsPrintJob::OutcomeUnknownText = QStringLiteral("Документ отправлен на принтер «%1», но узнать, напечатан ли он, не удалось: %2");

CupsPrintJob::CupsPrintJob(const QString &destination, const QString &file, const QString &title,
                           const Options &options, QObject *parent)
    : QObject(parent), m_destination(destination), m_file(file), m_title(title), m_options(options)
{
}

CupsPrintJob::~CupsPrintJob() = default;

void CupsPrintJob::start()
{
    // The flag is never reset, so one object sends its file at most once, however often start() is
    // called.
    if (m_started)
        return;
    m_started = true;
    m_jobs.start([this](const ThreadJobs::Job &job) { return run(job); },
                 [this](const Outcome &outcome) { emit finished(outcome.printed, outcome.problem); });
}

CupsPrintJob::Outcome CupsPrintJob::run(const ThreadJobs::Job &job)
{
    // CUPS would ask for a password on the terminal, which a window's user
    // never sees: a server that wants one refuses the job instead, and says so.
    cupsSetPasswordCB2([](const char *, http_t *, const char *, const char *, void *) -> const char * { return nullptr; },
                       nullptr);
    Connection server;
    if (!server.http) {
        return {false, SendFailedText.arg(m_destination, QStringLiteral("нет связи с сервером печати"))};
    }
    // CUPS names the queue without the instance; an instance only keeps
    // saved options, and the dialog has given its choices already.
    const QByteArray queue = m_destination.section(QLatin1Char('/'), 0, 0).toUtf8();
    // These entries only point into the byte arrays of m_options, which therefore must stay
    // unchanged until the file is sent.
    std::vector<cups_option_t> options;
    options.reserve(size_t(m_options.size()));
    for (auto &[name, value] : m_options)
        options.push_back(cups_option_t{name.data(), value.data()});
    const int jobId = cupsPrintFile2(server.http, queue.constData(), QFile::encodeName(m_file).constData(),
                                     m_title.toUtf8().constData(), int(options.size()), options.data());
    // CUPS numbers jobs from 1; 0 means that the file was not accepted.
    if (jobId == 0) {
        return {false, SendFailedText.arg(m_destination, cupsProblem())};
    }

    // The job is named by its number; which server is asked depends on the open connection, not on
    // the host written here.
    const QByteArray jobUri = "ipp://localhost/jobs/" + QByteArray::number(jobId);
    static const char *const wanted[] = {"job-state", "job-state-message", "job-printer-state-message"};
    // Looked at once per round, after the file has been sent: dropping the job ends the following,
    // not the printing.
    while (!job.isDropped()) {
        ipp_t *request = ippNewRequest(IPP_OP_GET_JOB_ATTRIBUTES);
        ippAddString(request, IPP_TAG_OPERATION, IPP_TAG_URI, "job-uri", nullptr, jobUri.constData());
        ippAddString(request, IPP_TAG_OPERATION, IPP_TAG_NAME, "requesting-user-name", nullptr, cupsUser());
        ippAddStrings(request, IPP_TAG_OPERATION, IPP_TAG_KEYWORD, "requested-attributes", int(std::size(wanted)),
                      nullptr, wanted);
        // cupsDoRequest frees the request itself, but the response belongs to this loop, and each
        // way out of a round has to delete it.
        ipp_t *response = cupsDoRequest(server.http, request, "/");
        // A response may arrive and still carry an error status, so both are checked; statuses up
        // to this one count as success.
        if (!response || cupsLastError() > IPP_STATUS_OK_CONFLICTING) {
            ippDelete(response);
            return {false, OutcomeUnknownText.arg(m_destination, cupsProblem())};
        }
        ipp_attribute_t *stateAttribute = ippFindAttribute(response, "job-state", IPP_TAG_ENUM);
        if (!stateAttribute) {
            ippDelete(response);
            return {false, OutcomeUnknownText.arg(m_destination, QStringLiteral("сервер печати не сообщил о задании"))};
        }
        const auto state = ipp_jstate_t(ippGetInteger(stateAttribute, 0));
        // Copied into a QString, so the response can be deleted before the text is used.
        QString message = textOf(response, "job-state-message");
        if (message.isEmpty())
            message = textOf(response, "job-printer-state-message");
        ippDelete(response);
        // Has to come before the next test: completed is the highest job state, 9, and would also
        // pass as stopped (6) or later.
        if (state == IPP_JSTATE_COMPLETED) {
            return {true, QString()};
        }
        if (state >= IPP_JSTATE_STOPPED) {
            const QString why = endedWithoutPrinting(state);
            return {false, NotPrintedText.arg(m_destination, message.isEmpty() ? why : why + QStringLiteral(" (") + message + u')')};
        }
        QThread::msleep(PollIntervalMs);
    }
    return {false, QString()}; // no longer followed: nobody hears of it
}
