/*
 * Drives a TUpdateCheck from a dialog, once per showing, and turns its outcome into a label text
 * and the state of the load button. Control runs from showEvent through a queued FormActivate to
 * the check, and back through the finished signal to checkFinished. The flag m_checkedThisShowing
 * links the show and hide events.
 */
#include "support/UpgradeUnit.h"

#include "ui_UpgradeUnit.h"

#include "base/MessageBoxes.h"
#include "support/DesktopLinks.h"
#include "support/ServiceAddresses.h"

#include <QFontDatabase>
#include <QHideEvent>
#include <QTimer>

TfrmCheckUpgrade::TfrmCheckUpgrade(QWidget *owner, const QString &programFile)
    : QDialog(owner), m_ui(std::make_unique<Ui::TfrmCheckUpgrade>()), m_check(programFile)
{
    m_ui->setupUi(this);
    FormCreate();
    connect(m_ui->btnCancel, &QPushButton::clicked, this, &TfrmCheckUpgrade::reject);
    connect(m_ui->btnLoad, &QPushButton::clicked, this, &TfrmCheckUpgrade::btnLoadClick);
    connect(&m_check, &TUpdateCheck::finished, this, &TfrmCheckUpgrade::checkFinished);
}

TfrmCheckUpgrade::~TfrmCheckUpgrade() = default;

// Runs after setupUi, since it uses the controls and freezes the size the form has been given
// there.
void TfrmCheckUpgrade::FormCreate()
{
    setFont(QFontDatabase::systemFont(QFontDatabase::GeneralFont));
    setFixedSize(size());
    m_ui->Animate1->play();
}

void TfrmCheckUpgrade::showEvent(QShowEvent *event)
{
    QDialog::showEvent(event);
    if (!m_checkedThisShowing) {
        m_checkedThisShowing = true;
        // Once the dialog is on screen and active.
        QTimer::singleShot(0, this, &TfrmCheckUpgrade::FormActivate);
    }
}

void TfrmCheckUpgrade::hideEvent(QHideEvent *event)
{
    QDialog::hideEvent(event);
    // Minimizing hides the window spontaneously and keeps the flag set; a hide by the program
    // clears it, so the next showing checks again.
    if (!event->spontaneous())
        m_checkedThisShowing = false;
}

void TfrmCheckUpgrade::FormActivate()
{
    // Nothing is started when the dialog was hidden before the queued call ran.
    if (!isVisible())
        return;
    m_ui->cxLabel1->setText(CheckingText);
    m_ui->btnLoad->setEnabled(false);
    m_ui->Animate1->play();
    m_check.CheckForUpdate();
}

void TfrmCheckUpgrade::checkFinished(TUpdateCheck::Outcome outcome)
{
    if (outcome == TUpdateCheck::Outcome::Failed)
        MessageBoxes::error(this, ErrorText);
    // Only NewVersion enables the load button; any other outcome leaves it disabled.
    const bool found = outcome == TUpdateCheck::Outcome::NewVersion;
    m_ui->btnLoad->setEnabled(found);
    m_ui->Animate1->stop();
    m_ui->cxLabel1->setText(found ? NewVersionText : LatestVersionText);
}

void TfrmCheckUpgrade::btnCancelClick()
{
    m_check.cancel();
}

void TfrmCheckUpgrade::reject()
{
    // The check is cancelled first, while the dialog is still open; the base class then closes it.
    btnCancelClick();
    QDialog::reject();
}

void TfrmCheckUpgrade::btnLoadClick()
{
    DesktopLinks::open(ServiceAddresses::downloadPageUrl());
    accept();
}
