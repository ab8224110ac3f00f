#pragma once

#include <chrono>

// The helper's own time limit on each step of its work (opening a document,
// reading one page): a file that makes an engine loop ends the helper with
// PdfHelperExit::TimedOut and the reason on stderr, wherever it was started
// from and whether or not its caller watches the time. Waiting for input is
// no step: a helper started ahead of its files may wait as long as it is
// left to.
namespace StepTimeLimit {

// As long as the viewer waits for the probe of a document.
inline constexpr std::chrono::milliseconds defaultLimit{5000};

// A step begins; the one before, if any, has ended. The first call starts
// the watch (with `limit`, which later calls leave as it is).
void begin(std::chrono::milliseconds limit = defaultLimit);
// The step has ended: until the next begin() there is nothing to watch.
void end();

} // namespace StepTimeLimit
