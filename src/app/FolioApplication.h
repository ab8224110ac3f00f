#pragma once

#include <QApplication>

// The application object: whatever an event handler lets escape goes to the
// general error report, and the program goes on. It also sets how the heap
// hands out large blocks (see the constructor).
class FolioApplication : public QApplication
{
    Q_OBJECT

public:
    FolioApplication(int &argc, char **argv);
    bool notify(QObject *receiver, QEvent *event) override;

    // Loads Qt's own Russian texts (dialog buttons, file and print dialogs).
    static void installRussianTranslation(QCoreApplication &app);
};
