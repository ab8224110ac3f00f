#pragma once

#include <QString>

// Removes the HTML-style markup of a catalogue text for display: tags vanish,
// paragraph and line-break tags become carriage returns, well-formed
// character references (&name;, &#1234;, &#x4D2;) become their characters.
// Anything that is not markup stays as it is: an ampersand that begins no
// reference, a "<" before a character that cannot start a tag. A tag that is
// never closed ends the work: it and the rest of the text stay unchanged.
QString StripHtml(const QString &text);
