#pragma once
// The rules browser: the rule list, the selected rule's detail under the status strip, and the
// rule-files pane, side by side. The list keeps between its configured widths, the detail above
// its minimum; the rule-files pane has one fixed width and folds away (and back) with the status
// strip's toggle, its space going to the detail, not to the window. When the panel is too narrow
// for all three at their minimum widths the pane folds by itself, and unfolds when there is room
// again unless the user folded it; asked to unfold while there is no room, the panel widens its
// window when the screen has room for it. The panel is never narrower than the list and the
// detail need. The panel wires the list's shown rule to the detail.
#include <QWidget>

class QSplitter;

namespace tarnwick {
class ScanHistory;
class YaraModel;
struct Configuration;
class TarnwickModel;
}  // namespace tarnwick

namespace tarnwick::ui {

class CoreEvents;
class RuleDetail;
class RuleFilesFold;
class RuleFilesPane;
class RuleList;
class TransparentDividerSplitView;
class StatusStrip;

class RulesPanel : public QWidget {
    Q_OBJECT
public:
    // Shows and changes the rules and rule files of `rules`; `scans` and `events` as the rule
    // list and the rule-files pane take them; sizes from `configuration`; the status strip reads
    // the update check of `model`.
    RulesPanel(YaraModel& rules, const ScanHistory& scans, const Configuration& configuration, CoreEvents& events,
               TarnwickModel& model, QWidget* parent = nullptr);
    ~RulesPanel() override;

    RuleList* ruleList() const { return list_; }
    RuleDetail* ruleDetail() const { return detail_; }
    StatusStrip* statusStrip() const { return strip_; }
    RuleFilesPane* ruleFilesPane() const { return files_; }
    QSplitter* splitView() const;

    // Folds the rule-files pane when it is unfolded and unfolds it when folded, animated.
    void toggleFilesPane();
    // Whether the rule-files pane is (or is being) folded.
    bool filesPaneFolded() const;
    // Whether the fold or unfold is still moving.
    bool isAnimating() const;
    // The width the panel needs to show the list, the detail and, when asked, the rule-files pane.
    int neededWidth(bool withFiles) const;

protected:
    void resizeEvent(QResizeEvent* event) override;

private:
    // Lays the rule-files pane out at this width, the detail taking what the list leaves; while
    // the fold moves the pane may take any width between folded and its own.
    void showFilesWidth(int width, bool settled);
    // An empty list and the detail say the same: that the search found nothing, or that there
    // are no rules at all.
    void showWhyEmpty(const QString& search);

    TransparentDividerSplitView* split_;
    RuleList* list_;
    StatusStrip* strip_;
    QWidget* middle_;
    RuleDetail* detail_;
    RuleFilesPane* files_;
    RuleFilesFold* fold_ = nullptr;
    int filesWidth_;
};

}  // namespace tarnwick::ui
