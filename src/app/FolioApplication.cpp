#include "app/FolioApplication.h"

#include "widgets/GeneralErrorReport.h"

#include <QLibraryInfo>
#include <QLocale>
#include <QTranslator>

FolioApplication::FolioApplication(int &argc, char **argv) : QApplication(argc, argv) {}

bool FolioApplication::notify(QObject *receiver, QEvent *event)
{
    try {
        return QApplication::notify(receiver, event);
    } catch (const std::exception &error) {
        GeneralErrorReport::report(error);
    } catch (...) {
        GeneralErrorReport::report(QStringLiteral("Неизвестная ошибка"));
    }
    return false;
}

void FolioApplication::installRussianTranslation(QCoreApplication &app)
{
    QLocale::setDefault(QLocale(QLocale::Russian, QLocale::Russia));
    auto *translator = new QTranslator(&app);
    if (translator->load(QStringLiteral("qtbase_ru"), QLibraryInfo::path(QLibraryInfo::TranslationsPath)))
        QCoreApplication::installTranslator(translator);
    else
        delete translator;
}
