#pragma once

#include "RecordingHost.h"

#include "search/ListPanel.h"
#include "search/SearchPanelFactory.h"

#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QTest>
#include <QVBoxLayout>

// A shown window holding search panels one below the other, as the main
// window's search pane holds them, with a line edit before them in the Tab
// order and a recording host on a fixture catalogue.
class PanelWindow
{
public:
    explicit PanelWindow(const QString &fixture = QStringLiteral("books-edge.mdb"))
        : host(fixture)
    {
        auto *layout = new QVBoxLayout(&window);
        before = new QLineEdit(&window);
        layout->addWidget(before);
        window.resize(216, 480);
        window.show();
    }

    bool isReady() { return QTest::qWaitForWindowExposed(&window); }

    bool activate()
    {
        window.activateWindow();
        return QTest::qWaitForWindowActive(&window);
    }

    // The panel of a selector index, made by the factory and put into the
    // window, hidden until shown.
    QWidget *addPanel(int index)
    {
        const std::optional<SearchType> type = searchTypeOfNumber(index);
        QWidget *panel = type ? createSearchPanel(*type, host, &window) : nullptr;
        if (panel)
            window.layout()->addWidget(panel);
        return panel;
    }

    template <class Panel>
    Panel *showPanel(int index)
    {
        auto *panel = qobject_cast<Panel *>(addPanel(index));
        if (panel)
            panel->show();
        waitForLists();
        return panel;
    }

    // Waits until no list panel in the window is still reading its list.
    bool waitForLists()
    {
        return QTest::qWaitFor([this] {
            const QList<ListPanel *> panels = window.findChildren<ListPanel *>();
            return std::none_of(panels.begin(), panels.end(), [](const ListPanel *panel) { return panel->isReading(); });
        });
    }

    RecordingHost host;
    QWidget window;
    QLineEdit *before;
};

// The controls of a text panel's form, found by their names.
struct TextPanelForm
{
    explicit TextPanelForm(QWidget *panel)
        : promptLabel(panel->findChild<QLabel *>(QStringLiteral("promptLabel"))),
          patternEdit(panel->findChild<QLineEdit *>(QStringLiteral("patternEdit"))),
          noteCaptionLabel(panel->findChild<QLabel *>(QStringLiteral("noteCaptionLabel"))),
          wildcardNoteLabel(panel->findChild<QLabel *>(QStringLiteral("wildcardNoteLabel"))),
          searchButton(panel->findChild<QPushButton *>(QStringLiteral("searchButton")))
    {
    }

    QLabel *promptLabel;
    QLineEdit *patternEdit;
    QLabel *noteCaptionLabel;
    QLabel *wildcardNoteLabel;
    QPushButton *searchButton;
};
