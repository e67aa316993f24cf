/*
 * Caches the rule list read from the shared model, so that several views reading it after one
 * change share a single read. The two observers clear the cache when the rules or the rule files
 * update. `rules()` then refills it on the next call.
 */
#include "ui/rules/ShownRules.h"

#include "app/TarnwickModel.h"
#include "models/NotificationNames.h"
#include "ui/NotificationObserver.h"

namespace tarnwick::ui {

ShownRules::ShownRules(QObject* context) {
    // A rules update and a files update both only drop the cache. The read waits until a view asks
    // for the rules.
    const auto stale = [this](const Notification&) { rules_.reset(); };
    rulesUpdated_ = std::make_unique<NotificationObserver>(name(TarnwickNotificationNames::yaraRulesUpdateNotification),
                                                           context, stale);
    filesUpdated_ = std::make_unique<NotificationObserver>(name(TarnwickNotificationNames::yaraFilesUpdateNotification),
                                                           context, stale);
}

ShownRules::~ShownRules() = default;

const std::vector<YaraRule>& ShownRules::rules() {
    // The reference stays valid until the next update clears the cache.
    if (!rules_) rules_ = sharedModel().yaraRules();
    return *rules_;
}

}  // namespace tarnwick::ui
