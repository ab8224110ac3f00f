/*
 * Checks that an error escaping an event handler ends in a message box and a log entry, while the
 * application keeps delivering events. The widget throws on one event type and counts another, so
 * a single object shows both the failure and the recovery after it. The answer to the box is
 * arranged before the throwing event is posted, because the box stays open until something accepts
 * it.
 */
#include "app/FolioApplication.h"
#include "widgets/GeneralErrorReport.h"
#include "catalogue/CatalogueError.h"

#include "TestEnvironment.h"

#include <QFile>
#include <QMessageBox>
#include <QtTest>

// A widget whose event handler lets an error escape, as a faulty handler would.
class ThrowingWidget : public QWidget
{
public:
    int handled = 0;

protected:
    bool event(QEvent *event) override
    {
        if (event->type() == QEvent::User)
            throw CatalogueError(QStringLiteral("Каталог недоступен"));
        if (event->type() == QEvent::User + 1) {
            ++handled;
            return true;
        }
        return QWidget::event(event);
    }
};

class TestGeneralErrorReport : public QObject
{
    Q_OBJECT

private slots:
    void anUncaughtErrorIsShownLoggedAndTheProgramGoesOn()
    {
        ScopedSettings scoped;
        // An entry left by an earlier run could satisfy the log checks below, so the file is
        // removed first.
        QFile::remove(GeneralErrorReport::logFilePath());
        ThrowingWidget widget;
        widget.show();

        QString shown;
        QString caption;
        answerNextModal([&](QWidget *modal) {
            auto *box = qobject_cast<QMessageBox *>(modal);
            QVERIFY(box);
            shown = box->text();
            caption = box->windowTitle();
            box->accept();
        });
        QCoreApplication::postEvent(&widget, new QEvent(QEvent::User));
        // A posted event is delivered only once an event loop runs, and this wait provides it. The
        // text is captured before the box is accepted, so it outlives the box.
        QTRY_VERIFY(!shown.isEmpty());
        QCOMPARE(shown, QStringLiteral("Каталог недоступен"));
        QCOMPARE(caption, QStringLiteral("Ошибка"));

        QFile log(GeneralErrorReport::logFilePath());
        QVERIFY(log.open(QIODevice::ReadOnly));
        const QString logged = QString::fromUtf8(log.readAll());
        QVERIFY2(logged.contains(QStringLiteral("Каталог недоступен")), qPrintable(logged));
        // A timestamp begins the entry.
        QVERIFY(QDateTime::fromString(logged.section(QLatin1Char(' '), 0, 0), Qt::ISODateWithMs).isValid());

        // The program goes on: the next event is handled as ever.
        QCoreApplication::postEvent(&widget, new QEvent(QEvent::Type(QEvent::User + 1)));
        QTRY_COMPARE(widget.handled, 1);
    }
};

int main(int argc, char **argv)
{
    FolioApplication app(argc, argv);
    TestGeneralErrorReport test;
    return QTest::qExec(&test, argc, argv);
}
#include "tst_generalerrorreport.moc"
