#pragma once
// Whether this is the program's first start for the user.

namespace tarnwick {

class UserDefaults;

// True exactly once per user account: on the first call ever; false on every later call. When the
// defaults cannot be written, true on the first call of each run.
bool isFirstLaunch();
// The same with the given defaults in place of the user's standard ones.
bool isFirstLaunch(UserDefaults& defaults);

}  // namespace tarnwick
