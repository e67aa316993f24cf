#pragma once
// The XProtect status strip at the top of a panel: the installed version (click it for the version
// popover), the update check's spinner and progress text, the status image (red when the latest
// offered version differs), and a toggle that hosts may use to fold a pane away (it emits
// `paneToggleRequested`). A strip shown while no check runs and none has found the latest version,
// or while the last one failed, starts a check. A failed check says "Update check failed", its
// reason in the tool tip.
//
// "Update Now" in the popover first asks, naming the offered version, the Mac the update writes and
// where the release is kept; the forced update then runs in the core while the strip shows its
// progress (a bar, the bytes, Cancel) and the window stays usable. When it ends, the core has read
// XProtect again in place; the strip shows the new version and opens its popover with the result.
// It hears the check and the update from `CoreEvents`.
#include <QMessageBox>
#include <QPointer>
#include <QWidget>

class QLabel;
class QProgressBar;
class QToolButton;

namespace tarnwick {
class TarnwickModel;
struct UpdateResult;
}

namespace tarnwick::ui {

class ActivitySpinner;
class CoreEvents;
class ClickableTextField;
class ColorBox;
class FlatButton;
class Popover;
class VersionPopover;

class StatusStrip : public QWidget {
    Q_OBJECT
public:
    StatusStrip(CoreEvents& events, TarnwickModel& model, QWidget* parent = nullptr);

    bool doneUpdateCheck() const { return doneUpdateCheck_; }

    void versionInfoClick();
    void toggleRightSplitItem();
    void showToggleRightWithDescription(const QString& description);
    void hideToggleRight();
    // Asks whether to install the offered version and, if so, starts the forced update.
    void askToUpdate();

    Popover* versionPopover() const { return versionPopover_; }
    QToolButton* statusButton() const { return xProtectVersionStatusButton_; }
    // Whether the status image is the red mark.
    bool showsUpdateMark() const { return showsUpdateMark_; }
    ActivitySpinner* spinner() const { return updateCheckAnimation_; }
    QLabel* progressLabel() const { return updateCheckTextField_; }
    QProgressBar* progressBar() const { return updateProgressBar_; }
    QLabel* downloadedLabel() const { return updateBytesTextField_; }
    FlatButton* cancelButton() const { return cancelUpdateButton_; }
    // The question "Update Now" asks, while it is open.
    QMessageBox* updateConfirmation() const { return confirmation_; }

signals:
    // The user clicked the pane toggle.
    void paneToggleRequested();

protected:
    void showEvent(QShowEvent* event) override;

private:
    void startCheck();
    void showChecking();
    void versionArrived();
    void checkFailed(const QString& reason);
    void updateStarted();
    void updateProgress(qint64 bytes, qint64 total);
    void updateFinished(const UpdateResult& result);
    void showInstalledVersion();
    void showUpdating(bool updating);
    void setUpdateMark(bool red);
    void ensurePopover();

    CoreEvents& events_;
    TarnwickModel& model_;
    bool doneUpdateCheck_ = false;
    bool showsUpdateMark_ = false;
    Popover* versionPopover_ = nullptr;
    VersionPopover* popoverContent_ = nullptr;
    QPointer<QMessageBox> confirmation_;
    ColorBox* topBox_;
    QToolButton* xProtectVersionStatusButton_;
    ClickableTextField* xProtectVersionTextField_;
    ActivitySpinner* updateCheckAnimation_;
    QLabel* updateCheckTextField_;
    QProgressBar* updateProgressBar_;
    QLabel* updateBytesTextField_;
    FlatButton* cancelUpdateButton_;
    QLabel* toggleRightDescriptionTextField_;
    FlatButton* toggleRightButton_;
};

}  // namespace tarnwick::ui
