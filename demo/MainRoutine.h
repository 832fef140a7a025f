#pragma once

namespace korvel::demo {

// Opens the "Korvel" window with the demonstration view, repaints it every 50 milliseconds
// and returns once its loop thread has ended: 1 after the window was closed, 2 after a
// failure, which is reported on standard error.
int mainRoutine();

} // namespace korvel::demo
