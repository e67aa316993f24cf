/*
 * Spawns a detached shell that sleeps and then re-executes this program, then quits through the
 * caller's callback.
 */
#include "platform/Relaunch.h"

#include "platform/Decimal.h"
#include "platform/Process.h"
#include "platform/Resources.h"

namespace tarnwick {

std::vector<std::string> relaunchShellArguments(double delay, const std::string& program) {
    // "sh" fills $0, so the delay becomes $1 and the path $2.
    return {"-c", "sleep \"$1\"; exec \"$2\"", "sh", shortestDecimal(delay), program};
}

void relaunchAfterDelay(double delay, const std::function<void()>& terminate) {
    process::spawnDetached("/bin/sh", relaunchShellArguments(delay, resources::executablePath().string()));
    if (terminate) terminate();
}

}  // namespace tarnwick
