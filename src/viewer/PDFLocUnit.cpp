/*
 * Prompts for the folder holding the file named in FileName. showNotFound is the one place that
 * writes the message: showEvent calls it with the path in the current folder, FormCloseQuery with
 * the path just tried. FormCloseQuery leaves PathSettings unchanged; FormClose takes the field's
 * text without looking for the file again, so it relies on a check that has returned true.
 */
#include "viewer/PDFLocUnit.h"
#include "base/FolderPaths.h"

#include "ui_PDFLocUnit.h"

#include "base/PathSettings.h"
#include "base/SettingsStore.h"
#include "catalogue/DocumentFile.h"
#include "viewer/FileDialogs.h"

#include <QLineEdit>

namespace {
// Shared by the constructor and showNotFound, so a short message brings the dialog back to the
// same size.
const QSize DesignedSize(391, 158);
}

const QString TfrmPDFLoc::NotFoundMessage = QStringLiteral(
    "Файл %s не найден. Пожалуйста, укажите путь к файлу. Если файлы размещены на компакт-диске, "
    "пожалуйста, вставьте нужный диск в дисковод.");

TfrmPDFLoc::TfrmPDFLoc(QWidget *owner) : LocationDialog(owner), m_ui(std::make_unique<Ui::TfrmPDFLoc>())
{
    m_ui->setupUi(this);
    m_ui->editPDFPath->lineEdit()->setAccessibleName(QStringLiteral("Каталог PDF-документов"));
    m_ui->editPDFPath->setText(PathSettings::current().pdfFolder);
    connect(m_ui->editPDFPath, &ButtonEdit::buttonClicked, this, &TfrmPDFLoc::editPDFPathPropertiesButtonClick);
    fitSize(DesignedSize);
}

TfrmPDFLoc::~TfrmPDFLoc() = default;

void TfrmPDFLoc::showEvent(QShowEvent *event)
{
    showNotFound(FolderPaths::inFolder(PathSettings::current().pdfFolder, FileName));
    LocationDialog::showEvent(event);
}

void TfrmPDFLoc::showNotFound(const QString &path)
{
    // A copy, since QString::replace changes the string in place and the %s must remain for the
    // next call.
    QString message = NotFoundMessage;
    m_ui->lblMsg->setText(message.replace(QLatin1String("%s"), path));
    fitSize(DesignedSize);
}

void TfrmPDFLoc::editPDFPathPropertiesButtonClick()
{
    pickInto(m_ui->editPDFPath, FileDialogs::browsePdfFolder);
}

bool TfrmPDFLoc::FormCloseQuery()
{
    const QString folder = m_ui->editPDFPath->text();
    if (folder.isEmpty()) {
        m_ui->editPDFPath->setFocus();
        return false;
    }
    const QString path = FolderPaths::inFolder(folder, FileName);
    if (!DocumentFile::isPresent(path)) {
        // With D:\PDF entered and a.pdf sought, the message now names a.pdf in D:\PDF, not in the
        // folder the dialog opened with.
        showNotFound(path);
        m_ui->editPDFPath->setFocus();
        return false;
    }
    return true;
}

void TfrmPDFLoc::FormClose()
{
    PathSettings &paths = PathSettings::current();
    paths.pdfFolder = FolderPaths::withTrailingSeparator(m_ui->editPDFPath->text());
    // The folder holds for this run even when it cannot be stored.
    SettingsStore::storeMachineText(Settings::PDFPath, paths.pdfFolder, this, SettingsStore::UnwritableKey::Report);
}
