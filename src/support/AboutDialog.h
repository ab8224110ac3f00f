#pragma once

#include <QDialog>

#include <functional>
#include <optional>
#include <utility>
#include <memory>

class CatalogueConnection;
class QLabel;

namespace Ui {
class AboutDialog;
}

// The About box: title, version, the collection's range of publication
// years, the maker's lines and two links. A click anywhere but on a link
// closes it.
class AboutDialog : public QDialog
{
    Q_OBJECT

public:
    static inline const QString DescriptionStart = QStringLiteral(
        "Сборник инструктивно-методических документов (методических указаний, рекомендаций), "
        "изданных научно-исследовательскими учреждениями Тарвении");
    static inline const QString YearStatement = QStringLiteral("SELECT MAX(YEAR) As MX, MIN(YEAR) As Mn FROM Book");

    // `reconnect` reopens the catalogue connection (the main window's
    // reconnect); the year statement runs once more after it when it fails.
    // Throws what the second run or the version reader throws.
    AboutDialog(QWidget *owner, CatalogueConnection &catalogue, std::function<void()> reconnect);
    ~AboutDialog() override;

    // The description for a range of years; without years, none is named.
    static QString description(std::optional<std::pair<qint64, qint64>> years);

protected:
    bool eventFilter(QObject *watched, QEvent *event) override;

private:
    void initialize(CatalogueConnection &catalogue, const std::function<void()> &reconnect);
    void Panel1Click();
    void onSiteLinkClicked();
    void onMailLinkClicked();
    void onMailLinkEntered(QLabel *link);
    void onMailLinkLeft(QLabel *link);

    std::unique_ptr<Ui::AboutDialog> m_ui;
};
