#pragma once
// The rule-files pane: the user's rule files with their rule counts, how many there are, add and
// remove, and the rules model's last error for a while. The rules browser and the scanner each
// hold one; every pane observes the rules model and the scan count itself, and refuses to add or
// remove a file while a scan runs. A rule file dropped on the pane is added as a chosen one.
#include <QPointer>
#include <QString>
#include <QTimer>
#include <QWidget>

#include <cstdint>
#include <memory>
#include <optional>
#include <string>
#include <vector>

class QFileDialog;
class QLabel;

namespace tarnwick {
struct Notification;
}

namespace tarnwick::ui {

class ColorBox;
class FlatButton;
class NotificationObserver;
class YaraFilesTableView;

class YaraRightFilesViewController : public QWidget {
    Q_OBJECT
public:
    explicit YaraRightFilesViewController(QWidget* parent = nullptr);
    ~YaraRightFilesViewController() override;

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
    YaraFilesTableView* filesTableView() const { return filesTableView_; }
    // The file chooser while it is open; null otherwise.
    QFileDialog* fileDialog() const;

protected:
    void dragEnterEvent(QDragEnterEvent* event) override;
    void dropEvent(QDropEvent* event) override;

private:
    void refresh();
    void filesUpdated(const Notification& notification);
    void fileSelected(const Notification& notification);
    void scanCountChanged(const Notification& notification);
    void fileChosen(const QString& path);
    // While a scan runs: shows the refusal and answers true.
    bool refuseWhileScanning(const QString& refusal);

    std::optional<int> current_index;
    // The path of the selected file, so that the selection follows that file across refreshes.
    std::optional<std::string> currentPath_;
    int64_t activeScanCount_ = 0;

    ColorBox* topBox_;
    ColorBox* titleBox_;
    ColorBox* secondBox_;
    QLabel* titleTextField_;
    QLabel* addRemoveTextField_;
    QLabel* filesCountTextField_;
    QLabel* errorTextField_;
    FlatButton* addFileButton_;
    FlatButton* removeFileButton_;
    YaraFilesTableView* filesTableView_;
    QPointer<QFileDialog> fileDialog_;
    // Clears the error field; a newer message starts it again.
    QTimer errorTimer_;
    std::vector<std::unique_ptr<NotificationObserver>> observers_;
};

}  // namespace tarnwick::ui
