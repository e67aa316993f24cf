#pragma once
// The rules as the browser shows them (filtered and ordered), read from the model at most once per
// change. The rule list and the rule detail both read the list again on every rules or files
// update; with tens of thousands of rules a read's filtering and ordering is most of a keystroke's
// time, so the second reader of one update gets the first one's copy.
//
// It must observe before its readers do: make it before the views that use it.
#include "yara/YaraRule.h"

#include <QObject>

#include <memory>
#include <optional>
#include <vector>

namespace tarnwick::ui {

class NotificationObserver;

class ShownRules {
public:
    explicit ShownRules(QObject* context);
    ~ShownRules();
    ShownRules(const ShownRules&) = delete;
    ShownRules& operator=(const ShownRules&) = delete;

    // The list as it is since the last update.
    const std::vector<YaraRule>& rules();

private:
    std::optional<std::vector<YaraRule>> rules_;  // none: read again
    std::unique_ptr<NotificationObserver> rulesUpdated_;
    std::unique_ptr<NotificationObserver> filesUpdated_;
};

}  // namespace tarnwick::ui
