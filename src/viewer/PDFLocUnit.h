#pragma once

#include "viewer/LocationDialog.h"

#include <memory>

namespace Ui {
class TfrmPDFLoc;
}

// The missing-file dialog: a document's PDF file is not in the current PDF
// folder; the user names the folder that holds it, or gives up. OK makes
// that folder the current PDF folder and stores it machine-wide.
class TfrmPDFLoc : public LocationDialog
{
    Q_OBJECT

public:
    static const QString NotFoundMessage;

    explicit TfrmPDFLoc(QWidget *owner);
    ~TfrmPDFLoc() override;

    // The sought file's name with its extension, without folder; set by the
    // creator before the dialog is shown.
    QString FileName;

protected:
    void showEvent(QShowEvent *event) override;
    bool FormCloseQuery() override;
    void FormClose() override;

private:
    void editPDFPathPropertiesButtonClick();
    void showNotFound(const QString &path);

    std::unique_ptr<Ui::TfrmPDFLoc> m_ui;
};
