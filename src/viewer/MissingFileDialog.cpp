/*
 * Asks for another PDF folder when FileName is not in the current one. Showing the dialog puts the
 * path that failed into the message; on OK validateFields looks for FileName in the folder entered
 * and, when it is missing there too, renews the message with that path and keeps the dialog open.
 * Only a folder that holds the file reaches applyFields, which makes it current and stores it.
 */
#include "viewer/MissingFileDialog.h"
#include "base/FolderPaths.h"

#include "ui_MissingFileDialog.h"

#include "base/PathSettings.h"
#include "base/SettingsStore.h"
#include "widgets/MachineSettings.h"
#include "catalogue/DocumentFile.h"
#include "viewer/FileDialogs.h"

#include <QLineEdit>

namespace {
const QSize DesignedSize(391, 158);
}

const QString MissingFileDialog::NotFoundMessage = QStringLiteral(
    "Файл %s не найден. Пожалуйста, укажите путь к файлу. Если файлы размещены на компакт-диске, "
    "пожалуйста, вставьте нужный диск в дисковод.");

MissingFileDialog::MissingFileDialog(QWidget *owner)
    : LocationDialog(owner), m_ui(std::make_unique<Ui::MissingFileDialog>())
{
    m_ui->setupUi(this);
    m_ui->pdfFolderEdit->setAccessibleNames(QStringLiteral("Каталог PDF-документов"));
    m_ui->pdfFolderEdit->setText(PathSettings::current().pdfFolder);
    connect(m_ui->pdfFolderEdit, &ButtonEdit::buttonClicked, this, &MissingFileDialog::browsePdfFolder);
    fitSize(DesignedSize);
}

MissingFileDialog::~MissingFileDialog() = default;

void MissingFileDialog::showEvent(QShowEvent *event)
{
    // The message is built here because FileName is still empty in the constructor.
    showNotFound(FolderPaths::inFolder(PathSettings::current().pdfFolder, FileName));
    LocationDialog::showEvent(event);
}

void MissingFileDialog::showNotFound(const QString &path)
{
    QString message = NotFoundMessage;
    m_ui->messageLabel->setText(message.replace(QLatin1String("%s"), path));
    // A longer path may wrap onto more lines, so the fixed height is worked out anew.
    fitSize(DesignedSize);
}

void MissingFileDialog::browsePdfFolder()
{
    pickInto(m_ui->pdfFolderEdit, FileDialogs::browsePdfFolder);
}

bool MissingFileDialog::validateFields()
{
    const QString folder = m_ui->pdfFolderEdit->text();
    // With no folder entered, no path is tried and the message stays as it was.
    if (folder.isEmpty()) {
        m_ui->pdfFolderEdit->setFocus();
        return false;
    }
    const QString path = FolderPaths::inFolder(folder, FileName);
    if (!DocumentFile::isPresent(path)) {
        showNotFound(path);
        m_ui->pdfFolderEdit->setFocus();
        return false;
    }
    return true;
}

void MissingFileDialog::applyFields()
{
    PathSettings &paths = PathSettings::current();
    paths.pdfFolder = FolderPaths::withTrailingSeparator(m_ui->pdfFolderEdit->text());
    // The folder holds for this run even when it cannot be stored.
    MachineSettings::storeText(Settings::PDFPath, paths.pdfFolder, this, MachineSettings::UnwritableKey::Report);
}
