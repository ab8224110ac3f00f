/*
 * Shows the catalogue file and the PDF folder from the shared PathSettings in two editable fields
 * and writes the accepted values back. The browse slots change only the field texts; the settings
 * stay untouched until FormClose. FormCloseQuery checks the fields without changing them, and
 * FormClose reads them again without checking, so it may run only after a check that returned
 * true.
 */
#include "viewer/FileLocUnit.h"
#include "base/FolderPaths.h"

#include "ui_FileLocUnit.h"

#include "base/MessageBoxes.h"
#include "base/PathSettings.h"
#include "base/SettingsStore.h"
#include "catalogue/DocumentFile.h"
#include "viewer/FileDialogs.h"

#include <QLineEdit>

const QString TfrmSettings::MissingDatabaseText =
    QStringLiteral("Указанный файл БД не существует.\rПожалуйста, укажите другой файл.");
const QString TfrmSettings::ChangedDatabaseText = QStringLiteral(
    "Вы изменили размещение файла базы данных.\rИзменение вступит в силу при следующем запуске программы.");

TfrmSettings::TfrmSettings(QWidget *owner) : LocationDialog(owner), m_ui(std::make_unique<Ui::TfrmSettings>())
{
    // setupUi comes first: it creates the fields used below and the layout that fitSize measures.
    m_ui->setupUi(this);
    m_ui->editDBFile->lineEdit()->setAccessibleName(QStringLiteral("Файл базы данных"));
    m_ui->editPDFPath->lineEdit()->setAccessibleName(QStringLiteral("Каталог PDF-документов"));
    const PathSettings &paths = PathSettings::current();
    m_ui->editDBFile->setText(paths.databaseFile);
    m_ui->editPDFPath->setText(paths.pdfFolder);
    connect(m_ui->editDBFile, &ButtonEdit::buttonClicked, this, &TfrmSettings::editDBFilePropertiesButtonClick);
    connect(m_ui->editPDFPath, &ButtonEdit::buttonClicked, this, &TfrmSettings::editPDFPathPropertiesButtonClick);
    fitSize(QSize(361, 166));
}

// Defined here, where Ui::TfrmSettings is complete: the header only declares it, and unique_ptr
// needs the full type to delete it.
TfrmSettings::~TfrmSettings() = default;

void TfrmSettings::editDBFilePropertiesButtonClick()
{
    pickInto(m_ui->editDBFile, FileDialogs::openDatabaseFile);
}

void TfrmSettings::editPDFPathPropertiesButtonClick()
{
    pickInto(m_ui->editPDFPath, FileDialogs::browsePdfFolder);
}

bool TfrmSettings::FormCloseQuery()
{
    const QString file = m_ui->editDBFile->text();
    if (file.isEmpty() || !DocumentFile::isPresent(file)) {
        MessageBoxes::error(this, MissingDatabaseText);
        return false;
    }
    // An empty folder is refused without a message; the focus shows which field to fill.
    if (m_ui->editPDFPath->text().isEmpty()) {
        m_ui->editPDFPath->setFocus();
        return false;
    }
    return true;
}

void TfrmSettings::FormClose()
{
    PathSettings &paths = PathSettings::current();
    // The comparison below ignores case: with C:\Data\books.mdb in force, typing c:\data\BOOKS.MDB
    // brings no message and keeps the old spelling, which is then stored.
    const QString file = m_ui->editDBFile->text();
    // The open catalogue stays as it is: a moved file counts from the next start.
    if (file.compare(paths.databaseFile, Qt::CaseInsensitive) != 0) {
        paths.databaseFile = file;
        MessageBoxes::information(this, ChangedDatabaseText);
    }
    paths.pdfFolder = FolderPaths::withTrailingSeparator(m_ui->editPDFPath->text());
    // Both are written on every OK; after a failed write the next is not tried.
    constexpr auto report = SettingsStore::UnwritableKey::Report;
    if (SettingsStore::storeMachineText(Settings::DBFile, paths.databaseFile, this, report))
        SettingsStore::storeMachineText(Settings::PDFPath, paths.pdfFolder, this, report);
}
