/*
 * Asks the user for a database file, a PDF folder or a target for a document copy. Each function
 * sets up a dialog with Russian labels, a mode and a starting folder, then passes it to one shared
 * step that runs it. The answer is a path with native separators, or an empty string when the user
 * cancels.
 */
#include "viewer/FileDialogs.h"

#include <QDir>
#include <QFileDialog>
#include <QFileInfo>

namespace FileDialogs {
namespace {

// The labels read in Russian whatever translation is loaded.
void russianLabels(QFileDialog &dialog, const QString &accept, const QString &fileName)
{
    // Qt's own dialog is used because a native one may not take these labels.
    dialog.setOption(QFileDialog::DontUseNativeDialog);
    dialog.setLabelText(QFileDialog::LookIn, QStringLiteral("Папка:"));
    dialog.setLabelText(QFileDialog::FileName, fileName);
    dialog.setLabelText(QFileDialog::FileType, QStringLiteral("Тип файлов:"));
    dialog.setLabelText(QFileDialog::Accept, accept);
    dialog.setLabelText(QFileDialog::Reject, QStringLiteral("Отмена"));
}

// The nearest folder of a path that exists, the path itself included.
QString existingFolder(const QString &path)
{
    QFileInfo info(QDir::fromNativeSeparators(path));
    // Climbs one level at a time: with only /data present, /data/old/2020 ends at /data. A root is
    // its own parent, which stops the loop.
    while (!info.isDir() && !info.filePath().isEmpty() && info.absolutePath() != info.absoluteFilePath())
        info.setFile(info.absolutePath());
    // An empty path has no folder to climb to and gives the home folder.
    return info.isDir() ? info.absoluteFilePath() : QDir::homePath();
}

QString chosen(QFileDialog &dialog)
{
    if (dialog.exec() != QDialog::Accepted || dialog.selectedFiles().isEmpty())
        return QString();
    return QDir::toNativeSeparators(dialog.selectedFiles().constFirst());
}

} // namespace

QString openDatabaseFile(QWidget *owner, const QString &start)
{
    QFileDialog dialog(owner, QStringLiteral("Открыть"));
    russianLabels(dialog, QStringLiteral("Открыть"), QStringLiteral("Имя файла:"));
    dialog.setAcceptMode(QFileDialog::AcceptOpen);
    // AnyFile also accepts a name that does not exist yet; a typed "books" becomes books.mdb by
    // the default suffix.
    dialog.setFileMode(QFileDialog::AnyFile);
    dialog.setDefaultSuffix(QStringLiteral("mdb"));
    dialog.setNameFilter(DatabaseFilter);
    // Shown as "Файлы БД books.mdb", without the pattern repeated after it.
    dialog.setOption(QFileDialog::HideNameFilterDetails);
    const QFileInfo startFile(QDir::fromNativeSeparators(start));
    // A start that is a folder is opened itself; otherwise its parent is opened and its name
    // filled in.
    dialog.setDirectory(existingFolder(startFile.isDir() ? startFile.filePath() : startFile.path()));
    if (!startFile.isDir())
        dialog.selectFile(startFile.fileName());
    return chosen(dialog);
}

QString browsePdfFolder(QWidget *owner, const QString &start)
{
    QFileDialog dialog(owner, FolderCaption);
    russianLabels(dialog, QStringLiteral("Выбрать"), QStringLiteral("Папка:"));
    dialog.setAcceptMode(QFileDialog::AcceptOpen);
    dialog.setFileMode(QFileDialog::Directory);
    dialog.setOption(QFileDialog::ShowDirsOnly);
    dialog.setDirectory(existingFolder(start));
    return chosen(dialog);
}

QString saveDocumentCopy(QWidget *owner, const QString &source)
{
    QFileDialog dialog(owner, QStringLiteral("Сохранить копию как"));
    russianLabels(dialog, QStringLiteral("Сохранить"), QStringLiteral("Имя файла:"));
    // In save mode Qt asks before an existing file is taken as the target.
    dialog.setAcceptMode(QFileDialog::AcceptSave);
    dialog.setFileMode(QFileDialog::AnyFile);
    dialog.setDefaultSuffix(QStringLiteral("pdf"));
    dialog.setNameFilter(DocumentFilter);
    const QFileInfo sourceFile(QDir::fromNativeSeparators(source));
    dialog.setDirectory(existingFolder(sourceFile.path()));
    dialog.selectFile(sourceFile.fileName());
    return chosen(dialog);
}

} // namespace FileDialogs
