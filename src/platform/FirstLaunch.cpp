#include "platform/FirstLaunch.h"

#include "platform/UserDefaults.h"

#include <filesystem>
#include <mutex>
#include <set>
#include <string>

namespace tarnwick {

bool isFirstLaunch() { return isFirstLaunch(UserDefaults::standard()); }

bool isFirstLaunch(UserDefaults& defaults) {
    static const std::string key = "hasBeenLaunchedBeforeFlag";
    // The defaults files asked about in this run. Once asked, the answer is false even when the
    // flag could not be stored (a read-only home), for the rest of the run.
    static std::mutex mutex;
    static auto* asked = new std::set<std::filesystem::path>;
    {
        std::lock_guard guard(mutex);
        if (!asked->insert(defaults.file()).second) return false;
    }
    if (defaults.boolForKey(key)) return false;
    defaults.setBool(key, true);
    return true;
}

}  // namespace tarnwick
