#pragma once
// The rule-files pane: the user's rule files with their rule counts, how many there are, add and
// remove, and the rules model's last error for a while. The rules browser and the scanner each
// hold one; every pane follows the rule files and the scan count itself, and refuses to add or
// remove a file while a scan runs. A rule file dropped on the pane is added as a chosen one.
#include <QPointer>
#include <QString>
#include <QTimer>
#include <QWidget>

#include <cstdint>
#include <optional>
#include <string>

class QFileDialog;
class QLabel;

namespace tarnwick {
class ScanHistory;
class YaraModel;
}  // namespace tarnwick

namespace tarnwick::ui {

class ColorBox;
class CoreEvents;
class FlatButton;
class RecordListView;
class RuleFilesModel;

class RuleFilesPane : public QWidget {
    Q_OBJECT
public:
    // Adds to and removes from `rules`; `scans` gives the scan count at the start, `events` its
    // changes and the rule files'. An error stays shown for `errorSeconds`.
    RuleFilesPane(YaraModel& rules, const ScanHistory& scans, CoreEvents& events, double errorSeconds,
                  QWidget* parent = nullptr);
    ~RuleFilesPane() override;

    // The add button: refuses while a scan runs, otherwise opens the window-modal file chooser;
    // the file accepted there is added (without enrichment).
    void addFileButtonClick();
    // The remove button: removes the selected file, unless none is selected or a scan runs.
    void removeFileButtonClick();
    // Adds the rule file as the chooser or a drop does; refused while a scan runs.
    void addRuleFile(const QString& path);
    // Shows the text in the error field, for the configured time.
    void showError(const QString& text);

    // The row of the selected file; absent before the user selects one.
    std::optional<int> currentIndex() const { return current_index; }
    int64_t activeScanCount() const { return activeScanCount_; }

    QLabel* errorTextField() const { return errorTextField_; }
    QLabel* filesCountTextField() const { return filesCountTextField_; }
    FlatButton* addFileButton() const { return addFileButton_; }
    FlatButton* removeFileButton() const { return removeFileButton_; }
    RecordListView* filesTableView() const { return filesTableView_; }
    // The file chooser while it is open; null otherwise.
    QFileDialog* fileDialog() const;

protected:
    void dragEnterEvent(QDragEnterEvent* event) override;
    void dropEvent(QDropEvent* event) override;

private:
    void refresh();
    void filesUpdated(const QString& error);
    void fileSelected(int row);
    void fileChosen(const QString& path);
    // While a scan runs: shows the refusal and answers true.
    bool refuseWhileScanning(const QString& refusal);

    std::optional<int> current_index;
    // The path of the selected file, so that the selection follows that file across refreshes.
    std::optional<std::string> currentPath_;
    int64_t activeScanCount_ = 0;
    YaraModel& rules_;
    const double errorSeconds_;

    ColorBox* topBox_;
    ColorBox* titleBox_;
    ColorBox* secondBox_;
    QLabel* titleTextField_;
    QLabel* addRemoveTextField_;
    QLabel* filesCountTextField_;
    QLabel* errorTextField_;
    FlatButton* addFileButton_;
    FlatButton* removeFileButton_;
    RecordListView* filesTableView_;
    RuleFilesModel* files_;
    QPointer<QFileDialog> fileDialog_;
    // Clears the error field; a newer message starts it again.
    QTimer errorTimer_;
};

}  // namespace tarnwick::ui
