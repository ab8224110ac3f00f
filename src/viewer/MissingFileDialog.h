#pragma once

#include "viewer/LocationDialog.h"

#include <memory>

namespace Ui {
class MissingFileDialog;
}

// The missing-file dialog: a document's PDF file is not in the current PDF
// folder; the user names the folder that holds it, or gives up. OK makes
// that folder the current PDF folder and stores it machine-wide.
class MissingFileDialog : public LocationDialog
{
    Q_OBJECT

public:
    static const QString NotFoundMessage;

    explicit MissingFileDialog(QWidget *owner);
    ~MissingFileDialog() override;

    // The sought file's name with its extension, without folder; set by the
    // creator before the dialog is shown.
    QString FileName;

protected:
    void showEvent(QShowEvent *event) override;
    bool validateFields() override;
    void applyFields() override;

private:
    void browsePdfFolder();
    void showNotFound(const QString &path);

    std::unique_ptr<Ui::MissingFileDialog> m_ui;
};
