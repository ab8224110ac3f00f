#pragma once

#include "viewer/LocationDialog.h"

#include <memory>

namespace Ui {
class FileLocationDialog;
}

// The file-location dialog: where the catalogue file and the PDF folder
// lie. OK applies both and stores them machine-wide; a changed catalogue
// file takes effect at the next start, and the user is told so.
class FileLocationDialog : public LocationDialog
{
    Q_OBJECT

public:
    static const QString MissingDatabaseText;
    static const QString ChangedDatabaseText;

    explicit FileLocationDialog(QWidget *owner);
    ~FileLocationDialog() override;

protected:
    bool validateFields() override;
    void applyFields() override;

private:
    void browseDatabaseFile();
    void browsePdfFolder();

    std::unique_ptr<Ui::FileLocationDialog> m_ui;
};
