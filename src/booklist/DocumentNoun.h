#pragma once

#include <QString>

// The Russian noun that goes with a count of documents (count >= 0):
// "документ", "документа" or "документов".
QString DocumentNoun(int count);
