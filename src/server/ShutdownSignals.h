#pragma once

// SIGTERM and SIGINT end the event loop of the application, so that the
// program ends as after a normal quit: its connections closed, its files
// left whole. The handler only writes a byte to a pipe; the loop reads it.
namespace ShutdownSignals {

void quitOnTermination();

} // namespace ShutdownSignals
