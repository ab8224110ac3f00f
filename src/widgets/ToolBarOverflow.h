#pragma once

class QToolBar;

// Names the button that Qt adds to a toolbar too narrow for its commands,
// which a screen reader otherwise meets as a button without a name.
void nameToolBarOverflow(QToolBar *bar);
