/*
 * Lets the user edit two paths and carries them one way at a time: settings to fields in the
 * constructor, fields to settings in applyFields. LocationDialog::done drives the closing: on OK
 * it calls validateFields and goes on to applyFields only when that returns true. Until then
 * browsing and typing touch the field texts alone, so a cancelled dialog leaves PathSettings as it
 * was.
 */
#include "viewer/FileLocationDialog.h"
#include "base/FolderPaths.h"

#include "ui_FileLocationDialog.h"

#include "widgets/MessageBoxes.h"
#include "base/PathSettings.h"
#include "base/SettingsStore.h"
#include "widgets/MachineSettings.h"
#include "catalogue/DocumentFile.h"
#include "viewer/FileDialogs.h"

#include <QLineEdit>

const QString FileLocationDialog::MissingDatabaseText = QStringLiteral("Указанный файл БД не существует.\rПожалуйста, укажите другой файл.");
const QString FileLocationDialog::ChangedDatabaseText = QStringLiteral(
    "Вы изменили размещение файла базы данных.\rИзменение вступит в силу при следующем запуске программы.");

FileLocationDialog::FileLocationDialog(QWidget *owner)
    : LocationDialog(owner), m_ui(std::make_unique<Ui::FileLocationDialog>())
{
    m_ui->setupUi(this);
    m_ui->databaseFileEdit->setAccessibleNames(QStringLiteral("Файл базы данных"));
    m_ui->pdfFolderEdit->setAccessibleNames(QStringLiteral("Каталог PDF-документов"));
    const PathSettings &paths = PathSettings::current();
    m_ui->databaseFileEdit->setText(paths.databaseFile);
    m_ui->pdfFolderEdit->setText(paths.pdfFolder);
    connect(m_ui->databaseFileEdit, &ButtonEdit::buttonClicked, this, &FileLocationDialog::browseDatabaseFile);
    connect(m_ui->pdfFolderEdit, &ButtonEdit::buttonClicked, this, &FileLocationDialog::browsePdfFolder);
    fitSize(QSize(361, 166));
}

FileLocationDialog::~FileLocationDialog() = default;

void FileLocationDialog::browseDatabaseFile()
{
    // The file dialog is passed as a plain function; pickInto calls it and leaves the field alone
    // when it returns an empty string.
    pickInto(m_ui->databaseFileEdit, FileDialogs::openDatabaseFile);
}

void FileLocationDialog::browsePdfFolder()
{
    pickInto(m_ui->pdfFolderEdit, FileDialogs::browsePdfFolder);
}

bool FileLocationDialog::validateFields()
{
    const QString file = m_ui->databaseFileEdit->text();
    // Emptiness is tested first, so isPresent is not asked about an empty name.
    if (file.isEmpty() || !DocumentFile::isPresent(file)) {
        MessageBoxes::error(this, MissingDatabaseText);
        return false;
    }
    if (m_ui->pdfFolderEdit->text().isEmpty()) {
        m_ui->pdfFolderEdit->setFocus();
        return false;
    }
    return true;
}

void FileLocationDialog::applyFields()
{
    // A reference, not a copy: the assignments below change the settings that current() hands out.
    PathSettings &paths = PathSettings::current();
    const QString file = m_ui->databaseFileEdit->text();
    // The open catalogue stays as it is: a moved file counts from the next start.
    if (file.compare(paths.databaseFile, Qt::CaseInsensitive) != 0) {
        // Set after the comparison, which needs the old path, and kept in memory even when the
        // write below fails.
        paths.databaseFile = file;
        MessageBoxes::information(this, ChangedDatabaseText);
    }
    paths.pdfFolder = FolderPaths::withTrailingSeparator(m_ui->pdfFolderEdit->text());
    // Both are written on every OK; after a failed write the next is not tried.
    constexpr auto report = MachineSettings::UnwritableKey::Report;
    if (MachineSettings::storeText(Settings::DBFile, paths.databaseFile, this, report))
        MachineSettings::storeText(Settings::PDFPath, paths.pdfFolder, this, report);
}
