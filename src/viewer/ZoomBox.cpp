#include "viewer/ZoomBox.h"

#include <QAccessible>
#include <QAccessibleWidget>

namespace {

class ZoomBoxAccessible : public QAccessibleWidget
{
public:
    explicit ZoomBoxAccessible(ZoomBox *box)
        : QAccessibleWidget(box, QAccessible::ComboBox) {}

    QString text(QAccessible::Text kind) const override
    {
        return kind == QAccessible::Value ? box()->currentText() : QAccessibleWidget::text(kind);
    }

    QStringList actionNames() const override
    {
        return QStringList{showMenuAction()} + QAccessibleWidget::actionNames();
    }

    void doAction(const QString &action) override
    {
        if (action == showMenuAction())
            box()->showPopup();
        else
            QAccessibleWidget::doAction(action);
    }

private:
    ZoomBox *box() const { return static_cast<ZoomBox *>(widget()); }
};

// Asked for each class of an object from the most derived one up: Qt's own
// combo box is only made for the class QComboBox, after this one.
QAccessibleInterface *zoomBoxAccessible(const QString &className, QObject *object)
{
    if (className != QLatin1String(ZoomBox::staticMetaObject.className()))
        return nullptr;
    auto *box = qobject_cast<ZoomBox *>(object);
    return box ? new ZoomBoxAccessible(box) : nullptr;
}

} // namespace

ZoomBox::ZoomBox(QWidget *parent)
    : QComboBox(parent)
{
    static const bool installed = [] {
        QAccessible::installFactory(zoomBoxAccessible);
        return true;
    }();
    Q_UNUSED(installed);
}
