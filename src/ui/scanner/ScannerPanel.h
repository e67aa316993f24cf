#pragma once
// The scanner panel: the controls (the target, typed, chosen or dropped; scan; stop; the number of
// running scans with a spinner; the rule-files pane's toggle) above the scans and, below them, the
// selected scan's matches; the rule-files pane on the right, exactly as wide as the configuration
// says. The stop button is enabled exactly while the selected scan runs. The pane folds away and
// back with the toggle, animated; the main area takes the room. When the panel is too narrow for
// the main area's controls beside the pane, the pane folds by itself and comes back with room,
// unless the user folded it. The panel is never narrower than the main area needs. The panel wires
// the scans table's selection to the matches pane.
#include "scan/YaraScan.h"

#include <QPointer>
#include <QWidget>

#include <cstdint>
#include <optional>
#include <string>

class QLabel;
class QLineEdit;

namespace tarnwick {
class ScanHistory;
class YaraModel;
class YaraScans;
struct Configuration;
}  // namespace tarnwick

namespace tarnwick::ui {

class ActivitySpinner;
class ColorBox;
class CoreEvents;
class FlatButton;
class MatchesPane;
class RuleFilesFold;
class RuleFilesPane;
class ScansTable;
class TargetChooserDialog;

class ScannerPanel : public QWidget {
    Q_OBJECT
public:
    // What the target field holds before anything is chosen; scanning it asks for a target.
    static constexpr const char* targetPlaceholder = "Choose a file or directory to scan";

    // Starts scans with `scanner`, shows and stops those of `history`; the rule-files pane changes
    // `rules`; sizes and times from `configuration`; the scans' changes from `events`.
    ScannerPanel(YaraScans& scanner, ScanHistory& history, YaraModel& rules, const Configuration& configuration,
                 CoreEvents& events, QWidget* parent = nullptr);
    ~ScannerPanel() override;

    // Everything left of the rule-files pane; a file or folder dropped on it becomes the target.
    QWidget* mainArea() const { return main_; }
    ScansTable* scansTable() const { return scansTable_; }
    MatchesPane* matchesPane() const { return matches_; }
    RuleFilesPane* ruleFilesPane() const { return files_; }

    std::optional<int64_t> activeScanCount() const { return activeScanCount_; }
    const std::optional<YaraScan>& selectedScan() const { return selectedScan_; }
    QLineEdit* scanTargetTextField() const { return scanTargetTextField_; }
    // Why the typed target was turned away; empty and hidden while nothing was refused.
    QLabel* scanTargetErrorTextField() const { return scanTargetErrorTextField_; }
    QLabel* activeScanTextField() const { return activeScanTextField_; }
    ActivitySpinner* scanAnimation() const { return scanAnimation_; }
    FlatButton* stopButton() const { return stopButton_; }
    FlatButton* scanButton() const { return scanButton_; }
    FlatButton* chooseTargetButton() const { return chooseTargetButton_; }
    FlatButton* toggleRightButton() const { return toggleRightButton_; }
    // The target chooser while it is open; null otherwise.
    TargetChooserDialog* targetChooser() const;

    // Whether the rule-files pane is folded away, or folding.
    bool filesPaneFolded() const;
    // Whether the fold or unfold is still moving.
    bool isAnimating() const;
    // The width the rule-files pane unfolds to.
    int filesPaneWidth() const { return paneWidth_; }
    void toggleFilesPane();
    // The width the panel needs for the main area's controls and, when asked, the rule-files pane.
    int neededWidth(bool withFiles) const;

protected:
    // Drops on the main area.
    bool eventFilter(QObject* watched, QEvent* event) override;
    void resizeEvent(QResizeEvent* event) override;

private:
    QWidget* makeControls();
    void chooseTargetClicked();
    void scanClicked();
    void stopClicked();
    void openTargetChooser(bool scanOnChoose);
    void startScan(const QString& path);
    void showTargetRefusal(const QString& reason);
    // Selects the scan that was started last once its record is listed.
    void selectStartedScan();
    void scanSelected(qint64 uid);
    void updateStopButton();
    void showActiveScans(qint64 count);
    // The main area's width at which the target field shows its placeholder whole beside the
    // buttons, the scans table its columns up to the target, and the matches' header its title,
    // the summary of no scan, the filter and Export: what their size hints ask when the panel is
    // made, so the width does not follow the texts of the scan shown.
    int mainAreaWidth() const;
    // Lays the rule-files pane out at this width; folded, it and its divider are hidden.
    void showFilesWidth(int width, bool settled);

    YaraScans& scanner_;
    ScanHistory& history_;
    std::optional<int64_t> activeScanCount_;
    std::optional<YaraScan> selectedScan_;

    QWidget* main_;
    QLineEdit* scanTargetTextField_;
    QLabel* scanTargetErrorTextField_;
    ActivitySpinner* scanAnimation_;
    QLabel* activeScanTextField_;
    FlatButton* chooseTargetButton_;
    FlatButton* scanButton_;
    FlatButton* stopButton_;
    FlatButton* toggleRightButton_;
    ScansTable* scansTable_;
    MatchesPane* matches_;
    ColorBox* divider_;
    RuleFilesPane* files_;
    QPointer<TargetChooserDialog> targetChooser_;
    // The target of the scan started last, until its record is listed and selected; its record
    // is the first with a uid above `startedAfterUid_`.
    std::optional<std::string> startedTarget_;
    int64_t startedAfterUid_ = 0;

    int paneWidth_;
    int mainWidth_ = 0;
    RuleFilesFold* fold_ = nullptr;
};

}  // namespace tarnwick::ui
