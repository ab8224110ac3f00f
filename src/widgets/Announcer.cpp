/*
 * Gives a marked label an accessible interface with the notification role, then sends events that
 * tell of its text. The first announce() installs the factory, and the first for a label marks it;
 * the factory reads that mark when Qt asks it for an interface.
 */
#include "widgets/Announcer.h"

#include <QAccessible>
#include <QAccessibleWidget>
#include <QLabel>

namespace {

// Marks the labels that speak their texts.
constexpr char AnnouncesProperty[] = "folioscopeAnnounces";

class AnnouncingLabelAccessible : public QAccessibleWidget
{
public:
    explicit AnnouncingLabelAccessible(QLabel *label)
        : QAccessibleWidget(label, QAccessible::Notification) {}

    // The text becomes the name of a label that has none of its own, otherwise the description. A
    // name or description set on the label wins over it.
    QString text(QAccessible::Text kind) const override
    {
        const auto *label = static_cast<const QLabel *>(widget());
        if (kind == QAccessible::Name && label->accessibleName().isEmpty())
            return label->text();
        if (kind == QAccessible::Description && label->accessibleDescription().isEmpty() && !label->accessibleName().isEmpty())
            return label->text();
        return QAccessibleWidget::text(kind);
    }
};

// Asked before Qt's own factory: only the labels marked get this interface.
QAccessibleInterface *announcingLabel(const QString &className, QObject *object)
{
    if (className != QLatin1String("QLabel") || !object->property(AnnouncesProperty).toBool())
        return nullptr;
    return new AnnouncingLabelAccessible(static_cast<QLabel *>(object));
}

} // namespace

void Announcer::announce(QLabel *label)
{
    static const bool installed = [] {
        QAccessible::installFactory(announcingLabel);
        return true;
    }();
    Q_UNUSED(installed);
    if (!label->property(AnnouncesProperty).toBool()) {
        // The mark comes before the query, which may itself create the interface.
        label->setProperty(AnnouncesProperty, true);
        // An interface made before the mark would be kept with its old role.
        if (QAccessibleInterface *made = QAccessible::queryAccessibleInterface(label);
            made && made->role() != QAccessible::Notification)
            QAccessible::deleteAccessibleInterface(QAccessible::uniqueId(made));
    }
    // The label is marked by now even if nothing is told this time.
    if (label->text().isEmpty() || !QAccessible::isActive())
        return;
    QAccessibleEvent renamed(label, QAccessible::NameChanged);
    QAccessible::updateAccessibility(&renamed);
    QAccessibleEvent shown(label, QAccessible::ObjectShow);
    QAccessible::updateAccessibility(&shown);
}
