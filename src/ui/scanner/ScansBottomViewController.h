#pragma once
// The lower half of the scanner: the matches of the selected scan, the reasons it did not run
// whole above them when it has any, and the export of its record as JSON or CSV through a save
// dialog. It shows whatever record the latest scan selection carried.
#include "scan/YaraScan.h"
#include "ui/scanner/ScanExport.h"

#include <QPointer>
#include <QTimer>
#include <QWidget>

#include <memory>
#include <optional>

class QFileDialog;
class QLabel;

namespace tarnwick {
struct Notification;
}

namespace tarnwick::ui {

class ColorBox;
class FlatButton;
class NotificationObserver;
class YaraScanDetailsTableView;

class ScansBottomViewController : public QWidget {
    Q_OBJECT
public:
    explicit ScansBottomViewController(QWidget* parent = nullptr);
    ~ScansBottomViewController() override;

    const std::optional<YaraScan>& selectedScan() const { return selected_scan; }
    YaraScanDetailsTableView* yaraScanDetailsTableView() const { return yaraScanDetailsTableView_; }
    FlatButton* exportButton() const { return exportButton_; }
    QLabel* exportMessageTextField() const { return exportMessageTextField_; }
    QLabel* scanErrorsTextField() const { return scanErrorsTextField_; }
    ColorBox* scanErrorsBox() const { return scanErrorsBox_; }
    QLabel* matchesSummaryTextField() const { return matchesSummaryTextField_; }
    // The save dialog while it is open; null otherwise.
    QFileDialog* exportChooser() const;

    // Opens the save dialog for the selected scan.
    void exportButtonClick();

private:
    void scanSelected(const Notification& notification);
    void showScan();
    // Writes the scan to the path and says how it went. Answers whether it was written.
    bool writeExport(const YaraScan& scan, const QString& path, ScanExportFormat format);
    // Shows the outcome of an export, about the file at the path, until the message time-out.
    void showMessage(const QString& text, const QString& path, bool failure);

    std::optional<YaraScan> selected_scan;
    ColorBox* titleBox_;
    QLabel* matchesSummaryTextField_;
    QLabel* exportMessageTextField_;
    FlatButton* exportButton_;
    ColorBox* scanErrorsBox_;
    QLabel* scanErrorsTextField_;
    YaraScanDetailsTableView* yaraScanDetailsTableView_;
    QPointer<QFileDialog> exportChooser_;
    // Where the save dialog opens: the folder of the last export, at first the home folder.
    QString exportDirectory_;
    QTimer messageTimer_;
    std::unique_ptr<NotificationObserver> selectionObserver_;
};

}  // namespace tarnwick::ui
