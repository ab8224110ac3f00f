#include "pdfhelper/StepTimeLimit.h"

#include "pdfhelper/PdfHelperCommand.h"

#include <atomic>
#include <cstdio>
#include <limits>
#include <mutex>
#include <thread>

#include <unistd.h>

namespace {

using Clock = std::chrono::steady_clock;
constexpr Clock::rep idle = std::numeric_limits<Clock::rep>::max();

// The deadline of the step under way, in the clock's ticks; `idle` between steps.
std::atomic<Clock::rep> deadline{idle};
std::chrono::milliseconds stepLimit{StepTimeLimit::defaultLimit};
std::once_flag started;

[[noreturn]] void timedOut()
{
    // The engine's thread is stuck inside the library: nothing of the
    // process can be trusted to unwind, so it ends at once.
    std::fprintf(stderr, "folioscope-pdfhelper: чтение не закончилось за %.3g с и прервано\n", stepLimit.count() / 1000.0);
    std::fflush(stderr);
    _exit(PdfHelperExit::TimedOut);
}

void watch()
{
    for (;;) {
        const Clock::rep due = deadline.load();
        const Clock::time_point now = Clock::now();
        if (due == idle) {
            std::this_thread::sleep_for(stepLimit / 4);
        } else if (now.time_since_epoch().count() >= due) {
            timedOut();
        } else {
            // Sleeps until the deadline seen; a later step moves it on.
            std::this_thread::sleep_until(Clock::time_point(Clock::duration(due)));
        }
    }
}

} // namespace

namespace StepTimeLimit {

void begin(std::chrono::milliseconds limit)
{
    std::call_once(started, [limit] {
        stepLimit = limit;
        std::thread(watch).detach();
    });
    deadline.store((Clock::now() + stepLimit).time_since_epoch().count());
}

void end()
{
    deadline.store(idle);
}

} // namespace StepTimeLimit
