/*
 * Opens the books-edge.mdb fixture and builds a shown window around a BookListController as soon
 * as the struct is constructed. A test then works through the public members and calls
 * waitForList() to serve events until loading ends. The reconnect callback opens the catalogue
 * again, refreshes the list and counts its calls in reconnects.
 */
#pragma once

// A book list and its controller with the parts a window would give them,
// in a window of their own: for the controllers' tests without the main
// window.

#include "TestEnvironment.h"

#include "app/BookListController.h"
#include "app/CollapsibleSplitter.h"
#include "booklist/BookListModel.h"
#include "booklist/BookListView.h"
#include "booklist/EmptyListHint.h"
#include "booklist/MissingFileCheck.h"
#include "catalogue/CatalogueConnection.h"

#include <QAction>
#include <QLabel>
#include <QProgressBar>
#include <QTest>
#include <QVBoxLayout>

#include <memory>

struct BookListWindow
{
    BookListWindow()
    {
        catalogue.setDatabaseFile(fixturePath(QStringLiteral("books-edge.mdb")));
        catalogue.open();
        auto *layout = new QVBoxLayout(&window);
        layout->addWidget(splitter);
        splitter->addWidget(view);
        splitter->addWidget(new QWidget);
        layout->addWidget(status);
        layout->addWidget(progress);
        hint = new EmptyListHint(view);
        missingFileCheck = new MissingFileCheck(books);
        controller = std::make_unique<BookListController>(
            BookListController::Parts{catalogue, books, view, status, missingFiles, progress, &showDocument, &newWindow,
                                      &showAuthors, splitter, hint, missingFileCheck, [] { return QString(); },
                                      [this] {
                                          // controller is read when the callback runs, so a call
                                          // made before the constructor has assigned it would meet
                                          // a null pointer.
                                          ++reconnects;
                                          catalogue.open();
                                          controller->refresh();
                                      }});
        window.show();
    }

    // True at once when nothing is loading, so start the load first; false after 30 s.
    bool waitForList()
    {
        return QTest::qWaitFor([this] { return !controller->isLoading(); }, 30000);
    }

    ScopedSettings settings;
    CatalogueConnection catalogue;
    BookListModel books;
    QWidget window;
    // Must follow window, which has to be constructed before it can be a parent; it deletes its
    // children.
    CollapsibleSplitter *splitter = new CollapsibleSplitter(&window);
    BookListView *view = new BookListView;
    QLabel *status = new QLabel(&window);
    QLabel *missingFiles = new QLabel(&window);
    QProgressBar *progress = new QProgressBar(&window);
    QAction showDocument{nullptr};
    QAction newWindow{nullptr};
    QAction showAuthors{nullptr};
    EmptyListHint *hint = nullptr;
    MissingFileCheck *missingFileCheck = nullptr;
    int reconnects = 0;
    // Declared last and so destroyed first, while the catalogue, the model and the widgets handed
    // to it still exist.
    std::unique_ptr<BookListController> controller;
};
