/*
 * Fills the box completely during construction and afterwards only reacts to the mouse and the
 * links. The constructor builds the form, sets fonts, colours and texts, reads the program's
 * version and queries the catalogue for the years; an exception from the last two leaves no dialog
 * behind. Only then are the event filter and the link signals attached. A left release on a
 * filtered widget accepts the dialog, while a link hands its URL to DesktopLinks and leaves the
 * box open.
 */
#include "support/AboutDialog.h"

#include "widgets/ReadableColours.h"

#include "ui_AboutDialog.h"

#include "catalogue/CatalogueConnection.h"
#include "support/DesktopLinks.h"
#include "support/ProductInfo.h"
#include "support/ServiceAddresses.h"
#include "support/FileVersionInfo.h"

#include <QApplication>
#include <QCoreApplication>
#include <QFontDatabase>
#include <QMouseEvent>

namespace {

// A std::exception from the first run leads to one reconnect and one more run; what the reconnect
// or the second run throws reaches the caller. The second run uses the same reference, so
// `reconnect` has to renew that object in place.
CatalogueResult runYearStatement(CatalogueConnection &catalogue, const std::function<void()> &reconnect)
{
    try {
        return catalogue.query(AboutDialog::YearStatement);
    } catch (const std::exception &) {
        reconnect();
    }
    return catalogue.query(AboutDialog::YearStatement);
}

// The earliest and the latest year, when the catalogue holds any.
std::optional<std::pair<qint64, qint64>> yearRange(const CatalogueResult &result)
{
    const int earliest = result.columnIndex(QStringLiteral("MN"));
    const int latest = result.columnIndex(QStringLiteral("MX"));
    // An aggregate query without GROUP BY gives one row even for an empty table, so a row alone
    // does not prove that there are years: both values must also convert to integers.
    if (result.rows.isEmpty() || earliest < 0 || latest < 0)
        return std::nullopt;
    const QVariantList &row = result.rows.first();
    bool earliestOk = false;
    bool latestOk = false;
    const qint64 first = row.value(earliest).toLongLong(&earliestOk);
    const qint64 last = row.value(latest).toLongLong(&latestOk);
    if (!earliestOk || !latestOk)
        return std::nullopt;
    return std::pair{first, last};
}

QFont arialBold(int pixelSize)
{
    QFont font(QStringLiteral("Arial"));
    font.setPixelSize(pixelSize);
    font.setBold(true);
    return font;
}

void setTextColour(QWidget *widget, const QColor &colour)
{
    QPalette palette = widget->palette();
    palette.setColor(QPalette::WindowText, colour);
    widget->setPalette(palette);
}

} // namespace

AboutDialog::AboutDialog(QWidget *owner, CatalogueConnection &catalogue, std::function<void()> reconnect)
    : QDialog(owner, Qt::Dialog | Qt::FramelessWindowHint), m_ui(std::make_unique<Ui::AboutDialog>())
{
    m_ui->setupUi(this);
    initialize(catalogue, reconnect);

    // The two links are left out of this list, so that a release on them does not close the box.
    for (QWidget *closer : std::initializer_list<QWidget *>{m_ui->framePanel, m_ui->pictureLabel, m_ui->titleLabel, m_ui->descriptionLabel,
                                                            m_ui->copyrightLabel, m_ui->makerLabel, m_ui->addressLabel, m_ui->versionLabel})
        closer->installEventFilter(this);
    connect(m_ui->siteLink, &LinkLabel::clicked, this, &AboutDialog::onSiteLinkClicked);
    connect(m_ui->mailLink, &LinkLabel::clicked, this, &AboutDialog::onMailLinkClicked);
    for (LinkLabel *link : {m_ui->siteLink, m_ui->mailLink}) {
        connect(link, &LinkLabel::mouseEntered, this, [this, link] { onMailLinkEntered(link); });
        connect(link, &LinkLabel::mouseLeft, this, [this, link] { onMailLinkLeft(link); });
    }
}

// Defined here, where Ui::AboutDialog is a complete type, as the unique_ptr needs to delete it.
AboutDialog::~AboutDialog() = default;

QString AboutDialog::description(std::optional<std::pair<qint64, qint64>> years)
{
    if (!years)
        return DescriptionStart + QLatin1Char('.');
    // The years 1995 and 2004 end the text with " в 1995–2004 гг.".
    return DescriptionStart + QStringLiteral(" в %1–%2 гг.").arg(years->first).arg(years->second);
}

void AboutDialog::initialize(CatalogueConnection &catalogue, const std::function<void()> &reconnect)
{
    setFont(QFontDatabase::systemFont(QFontDatabase::GeneralFont));
    setFixedSize(size());

    m_ui->titleLabel->setText(ProductInfo::Title);
    m_ui->titleLabel->setFont(arialBold(17));
    // Navy, or as near it as reads on the panel's sheet.
    const QPalette sheet = m_ui->framePanel->palette();
    setTextColour(m_ui->titleLabel, ReadableColours::on(QColor(0x00, 0x00, 0x80), sheet.color(QPalette::Window), sheet.color(QPalette::WindowText)));
    m_ui->versionLabel->setFont(arialBold(13));
    m_ui->copyrightLabel->setText(ProductInfo::Copyright);
    m_ui->makerLabel->setText(ProductInfo::MakerName);
    m_ui->addressLabel->setText(ProductInfo::MakerAddress);
    m_ui->siteLink->setText(ServiceAddresses::siteAddress());
    m_ui->mailLink->setText(ServiceAddresses::mailAddress());

    // Throws FixedFileInfoMissing when the program file has no fixed version block, before the
    // catalogue is queried.
    m_ui->versionLabel->setText(QStringLiteral("Версия ") + fileVersionText(QCoreApplication::applicationFilePath()));

    const CatalogueResult years = runYearStatement(catalogue, reconnect);
    m_ui->descriptionLabel->setText(description(yearRange(years)));
}

bool AboutDialog::eventFilter(QObject *watched, QEvent *event)
{
    if (event->type() == QEvent::MouseButtonRelease && static_cast<QMouseEvent *>(event)->button() == Qt::LeftButton) {
        Panel1Click();
        return true;
    }
    return QDialog::eventFilter(watched, event);
}

void AboutDialog::Panel1Click()
{
    accept();
}

void AboutDialog::onSiteLinkClicked()
{
    DesktopLinks::open(ServiceAddresses::siteUrl());
}

void AboutDialog::onMailLinkClicked()
{
    DesktopLinks::open(ServiceAddresses::mailUrl());
}

void AboutDialog::onMailLinkEntered(QLabel *link)
{
    setTextColour(link, Qt::blue);
    QFont font = link->font();
    font.setUnderline(true);
    link->setFont(font);
}

void AboutDialog::onMailLinkLeft(QLabel *link)
{
    // The colour comes from the application's palette, not from a value saved when the mouse
    // entered.
    setTextColour(link, QApplication::palette().color(QPalette::WindowText));
    QFont font = link->font();
    font.setUnderline(false);
    link->setFont(font);
}
