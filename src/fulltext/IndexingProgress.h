#pragma once

#include <QString>

// The progress of a build as the status bar and the terminal show it:
// «Индексирование: 120 из 1000 документов».
QString IndexingProgress(int done, int total);
