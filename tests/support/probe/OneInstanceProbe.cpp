// A small program with a window and the single-instance guard, started as
// real processes by the single-instance tests. It prints what it does and
// how its windows stand, one line at a time, and answers message boxes
// itself (printing their texts), so that the test can follow it from outside.
//
// Options: --inform, --no-terminate, --no-raise (guard settings);
// --minimize (the window starts minimised); --dialog (a modal dialog opens
// over the window and is minimised); --forward TEXT (a later copy hands the
// text to the first, which prints "received TEXT"). "quit" on standard
// input ends it.

#include "support/OneInstance.h"

#include <QAbstractButton>
#include <QApplication>
#include <QDialog>
#include <QMessageBox>
#include <QSocketNotifier>
#include <QTimer>

#include <cstdio>
#include <unistd.h>

namespace {

void say(const QString &line)
{
    std::printf("%s\n", line.toUtf8().constData());
    std::fflush(stdout);
}

QString nameOf(const QWidget *widget)
{
    return widget ? widget->objectName() : QStringLiteral("none");
}

} // namespace

int main(int argc, char **argv)
{
    QApplication app(argc, argv);
    const QStringList args = app.arguments();

    QWidget window;
    window.setObjectName(QStringLiteral("probeWindow"));
    window.setWindowTitle(QStringLiteral("probe"));
    window.resize(200, 100);

    auto *guard = new OneInstance(&window);
    guard->setInformUser(args.contains(QStringLiteral("--inform")));
    guard->setTerminate(!args.contains(QStringLiteral("--no-terminate")));
    guard->setRaisePriorInstance(!args.contains(QStringLiteral("--no-raise")));
    QObject::connect(guard, &OneInstance::applicationExists, [](OneInstance *) { say(QStringLiteral("exists")); });
    if (const qsizetype forward = args.indexOf(QStringLiteral("--forward")); forward > 0 && forward + 1 < args.size())
        guard->setForwardedRequest(args[forward + 1]);
    QObject::connect(guard, &OneInstance::requestReceived,
                     [](const QString &text) { say(QStringLiteral("received ") + text); });

    QTimer boxes;
    QObject::connect(&boxes, &QTimer::timeout, [] {
        if (auto *box = qobject_cast<QMessageBox *>(QApplication::activeModalWidget())) {
            say(QStringLiteral("message %1: %2").arg(box->windowTitle(), box->text().replace(QLatin1Char('\n'), QLatin1String("\\n"))));
            box->buttons().first()->click();
        }
    });
    boxes.start(20);

    guard->activate();
    if (guard->terminateRequested()) {
        say(QStringLiteral("ending"));
        return 0;
    }
    say(guard->isFirstInstance() ? QStringLiteral("first") : QStringLiteral("later"));

    window.show();
    if (args.contains(QStringLiteral("--minimize")))
        window.showMinimized();
    say(QStringLiteral("shown"));

    QDialog dialog(&window);
    dialog.setObjectName(QStringLiteral("probeDialog"));
    if (args.contains(QStringLiteral("--dialog"))) {
        QTimer::singleShot(0, &dialog, [&dialog] {
            QTimer::singleShot(100, &dialog, &QWidget::showMinimized);
            dialog.exec();
        });
    }

    QString lastState;
    QTimer states;
    QObject::connect(&states, &QTimer::timeout, [&] {
        const QString state = QStringLiteral("state window-minimized=%1 dialog-minimized=%2 active=%3")
                                  .arg(window.isMinimized())
                                  .arg(dialog.isVisible() && dialog.isMinimized())
                                  .arg(nameOf(QApplication::activeWindow()));
        if (state != lastState) {
            lastState = state;
            say(state);
        }
    });
    states.start(20);

    QSocketNotifier input(STDIN_FILENO, QSocketNotifier::Read);
    QObject::connect(&input, &QSocketNotifier::activated, [&] {
        char buffer[64];
        const ssize_t count = read(STDIN_FILENO, buffer, sizeof buffer);
        if (count <= 0 || QByteArray(buffer, int(count)).contains("quit")) {
            dialog.reject();
            app.quit();
        }
    });
    return app.exec();
}
