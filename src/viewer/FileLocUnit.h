#pragma once

#include "viewer/LocationDialog.h"

#include <memory>

namespace Ui {
class TfrmSettings;
}

// The file-location dialog: where the catalogue file and the PDF folder
// lie. OK applies both and stores them machine-wide; a changed catalogue
// file takes effect at the next start, and the user is told so.
class TfrmSettings : public LocationDialog
{
    Q_OBJECT

public:
    static const QString MissingDatabaseText;
    static const QString ChangedDatabaseText;

    explicit TfrmSettings(QWidget *owner);
    ~TfrmSettings() override;

protected:
    bool FormCloseQuery() override;
    void FormClose() override;

private:
    void editDBFilePropertiesButtonClick();
    void editPDFPathPropertiesButtonClick();

    std::unique_ptr<Ui::TfrmSettings> m_ui;
};
