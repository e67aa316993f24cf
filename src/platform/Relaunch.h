#pragma once
// Starting this program again after it quits.
#include <functional>
#include <string>
#include <vector>

namespace tarnwick {

// Starts a shell that sleeps `delay` seconds and then starts this program's own executable again,
// then calls `terminate` (the application's normal quit path). The delay and the path travel as
// separate arguments of the shell, never inside its command text:
//   sh -c 'sleep "$1"; exec "$2"' sh 0.5 /path/to/program
void relaunchAfterDelay(double delay, const std::function<void()>& terminate);

// The shell arguments `relaunchAfterDelay` uses, for the given program path.
std::vector<std::string> relaunchShellArguments(double delay, const std::string& program);

}  // namespace tarnwick
