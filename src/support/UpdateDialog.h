#pragma once

#include "support/UpdateCheck.h"

#include <QDialog>

#include <memory>

namespace Ui {
class UpdateDialog;
}

// The update check's dialog: checks once each time it is shown, then tells
// whether the server publishes another version and offers its download page.
class UpdateDialog : public QDialog
{
    Q_OBJECT

public:
    static inline const QString CheckingText = QStringLiteral("Выполняется проверка обновлений на сайте Вантор.");
    static inline const QString NewVersionText = QStringLiteral("Найдена новая версия!");
    static inline const QString LatestVersionText = QStringLiteral("У Вас установлена последняя версия программы.");
    static inline const QString ErrorText = QStringLiteral("Ошибка при проверке обновлений.");

    // `programFile`: the executable whose version is compared; empty: the running one.
    explicit UpdateDialog(QWidget *owner, const QString &programFile = QString());
    ~UpdateDialog() override;

    // "Закрыть", Escape and the window's close button: ends a running check
    // at once and closes the dialog.
    void reject() override;

protected:
    void showEvent(QShowEvent *event) override;
    void hideEvent(QHideEvent *event) override;

private:
    void initialize();
    void startCheck();
    void onCancelClicked();
    void onLoadClicked();
    void checkFinished(UpdateCheck::Outcome outcome);

    std::unique_ptr<Ui::UpdateDialog> m_ui;
    UpdateCheck m_check;
    bool m_checkedThisShowing = false;
};
