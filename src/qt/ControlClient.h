#pragma once

namespace vocatra {

// `vocatra ctl ...`: asks the running panel over the session bus and prints its answer; the
// arguments are those after "ctl". Returns the exit code. No window or widget is made.
int RunControlClient(int argc, char* argv[], int first);

}  // namespace vocatra
