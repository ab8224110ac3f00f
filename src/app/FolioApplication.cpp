#include "app/FolioApplication.h"

#include "widgets/GeneralErrorReport.h"

#include <QLibraryInfo>
#include <QLocale>
#include <QTranslator>

#include <malloc.h>

FolioApplication::FolioApplication(int &argc, char **argv)
    : QApplication(argc, argv)
{
    // glibc raises its threshold for mapping a large block whenever a mapped
    // one is freed, so that from the second book list on the list's large
    // arrays come from the heap, whose holes the next list cannot always
    // use: each reload of a large list raised the peak memory. A fixed
    // threshold keeps every large block mapped, and given back whole.
    mallopt(M_MMAP_THRESHOLD, 1 << 20);
}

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
