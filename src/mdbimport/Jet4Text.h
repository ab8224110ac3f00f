#pragma once

#include <cstddef>
#include <string>

// Jet 4 text as stored: UTF-16LE, or, when it begins with FF FE, Jet's
// "Unicode compression", where runs of characters below U+0100 take one byte
// each and a zero byte switches between one-byte and two-byte runs.
// Appends the text as UTF-8; unpaired surrogates become U+FFFD.
void appendJet4Text(std::string &utf8, const unsigned char *stored, size_t size);
