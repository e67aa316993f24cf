#pragma once
// The rule list pane: the title, the number of running scans with a spinner, the rule count, the
// search field and the list of the rules the search leaves. Typing sets the rules model's filter;
// the list and the count follow the model's announcements.
#include "yara/YaraRule.h"

#include <QWidget>

#include <cstdint>
#include <memory>
#include <optional>
#include <vector>

class QLabel;
class QLineEdit;

namespace tarnwick {
struct Notification;
}

namespace tarnwick::ui {

class ActivitySpinner;
class ColorBox;
class FlatButton;
class NotificationObserver;
class ShownRules;
class YaraRuleTableView;

class YaraLeftViewController : public QWidget {
    Q_OBJECT
public:
    // Reads the rules through `shown` (made before this view) when given, else from the model.
    explicit YaraLeftViewController(QWidget* parent = nullptr, ShownRules* shown = nullptr);
    ~YaraLeftViewController() override;

    std::optional<int64_t> activeScanCount() const { return activeScanCount_; }

    QLineEdit* yaraSearchField() const { return yaraSearchField_; }
    YaraRuleTableView* yaraRuleTableView() const { return yaraRuleTableView_; }
    QLabel* activeScanTextField() const { return activeScanTextField_; }
    ActivitySpinner* scanAnimation() const { return scanAnimation_; }
    FlatButton* yaraCountButton() const { return yaraCountButton_; }

private:
    void searchChanged(const QString& text);
    void rulesUpdated(const Notification& notification);
    void scanCountChanged(const Notification& notification);
    void showActiveScans(int64_t count);
    void refreshList();

    ShownRules* shown_;
    std::optional<int64_t> activeScanCount_;
    // The rule the user selected last, kept selected across refreshes while it is shown.
    std::optional<YaraRule> chosen_;
    ColorBox* topBox_;
    ColorBox* secondBox_;
    QLabel* titleTextField_;
    QLineEdit* yaraSearchField_;
    YaraRuleTableView* yaraRuleTableView_;
    QLabel* activeScanTextField_;
    ActivitySpinner* scanAnimation_;
    FlatButton* yaraCountButton_;
    std::vector<std::unique_ptr<NotificationObserver>> observers_;
};

}  // namespace tarnwick::ui
