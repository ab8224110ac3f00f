/*
 * Runs one update check for each showing of the dialog and presents its outcome. The show event
 * queues startCheck, which puts the controls into their waiting state and starts m_check; the
 * finished signal then leads to checkFinished, which sets the label and the load button. Closing
 * through reject cancels the check before the dialog is hidden.
 */
#include "support/UpdateDialog.h"

#include "ui_UpdateDialog.h"

#include "widgets/MessageBoxes.h"
#include "support/DesktopLinks.h"
#include "support/ServiceAddresses.h"

#include <QFontDatabase>
#include <QHideEvent>
#include <QTimer>

UpdateDialog::UpdateDialog(QWidget *owner, const QString &programFile)
    : QDialog(owner), m_ui(std::make_unique<Ui::UpdateDialog>()), m_check(programFile)
{
    m_ui->setupUi(this);
    initialize();
    connect(m_ui->cancelButton, &QPushButton::clicked, this, &UpdateDialog::reject);
    connect(m_ui->loadButton, &QPushButton::clicked, this, &UpdateDialog::onLoadClicked);
    connect(&m_check, &UpdateCheck::finished, this, &UpdateDialog::checkFinished);
}

// Defined here because deleting m_ui needs the complete Ui::UpdateDialog, which the header only
// declares.
UpdateDialog::~UpdateDialog() = default;

void UpdateDialog::initialize()
{
    setFont(QFontDatabase::systemFont(QFontDatabase::GeneralFont));
    setFixedSize(size());
    m_ui->folderAnimation->play();
}

void UpdateDialog::showEvent(QShowEvent *event)
{
    QDialog::showEvent(event);
    // Restoring a minimized dialog brings another show event; the flag keeps it from starting a
    // second check.
    if (!m_checkedThisShowing) {
        m_checkedThisShowing = true;
        // Once the dialog is on screen and active.
        QTimer::singleShot(0, this, &UpdateDialog::startCheck);
    }
}

void UpdateDialog::hideEvent(QHideEvent *event)
{
    QDialog::hideEvent(event);
    // A spontaneous hide comes from the window system, for example on minimizing, and does not end
    // the showing.
    if (!event->spontaneous())
        m_checkedThisShowing = false;
}

void UpdateDialog::startCheck()
{
    // The call was queued, so the dialog may have been closed in the meantime.
    if (!isVisible())
        return;
    m_ui->siteLink->setText(CheckingText);
    m_ui->loadButton->setEnabled(false);
    m_ui->folderAnimation->play();
    m_check.checkForUpdate();
}

void UpdateDialog::checkFinished(UpdateCheck::Outcome outcome)
{
    if (outcome == UpdateCheck::Outcome::Failed)
        MessageBoxes::error(this, ErrorText);
    const bool found = outcome == UpdateCheck::Outcome::NewVersion;
    m_ui->loadButton->setEnabled(found);
    m_ui->folderAnimation->stop();
    m_ui->siteLink->setText(found ? NewVersionText : LatestVersionText);
}

void UpdateDialog::onCancelClicked()
{
    m_check.cancel();
}

void UpdateDialog::reject()
{
    onCancelClicked();
    QDialog::reject();
}

void UpdateDialog::onLoadClicked()
{
    // startCheck disables the button until a new version is found, so no check is running here
    // that accept would have to cancel.
    DesktopLinks::open(ServiceAddresses::downloadPageUrl());
    accept();
}
