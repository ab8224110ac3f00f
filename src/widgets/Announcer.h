#pragma once

class QLabel;

// Makes screen readers speak a label's text as it changes (the count of a
// search, the result of a find, a pattern's error) while the keyboard stays
// where it is. Qt 6.4 has no announcement event: the label is told to them
// as a notification, and each new text as the notification showing anew,
// which readers such as Orca speak.
namespace Announcer {

// Tells the label's present text; empty texts are not told.
void announce(QLabel *label);

} // namespace Announcer
