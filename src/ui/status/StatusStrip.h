#pragma once
// The XProtect status strip at the top of a panel: the installed version (click it for the version
// popover), the update check's spinner and progress text, the status image (red when the latest
// offered version differs), and a toggle that hosts may use to fold a pane away (it emits
// `paneToggleRequested`). Every strip runs the update check the first time it is shown, until some
// check has finished. It hears the check's result and the forced update from `CoreEvents`.
#include <QWidget>

#include <functional>

class QLabel;
class QToolButton;

namespace tarnwick {
class TarnwickModel;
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

    // What a finished forced update does: relaunch the program after half a second and quit. Tests
    // replace it; the program does it once, however many strips heard the news.
    static void setRelaunch(std::function<void()> relaunch);
    // The end of a forced update, as every strip hears it: the relaunch, the first time only.
    static void relaunchOnce();

    Popover* versionPopover() const { return versionPopover_; }
    QToolButton* statusButton() const { return xProtectVersionStatusButton_; }
    // Whether the status image is the red mark.
    bool showsUpdateMark() const { return showsUpdateMark_; }
    ActivitySpinner* spinner() const { return updateCheckAnimation_; }
    QLabel* progressLabel() const { return updateCheckTextField_; }

signals:
    // The user clicked the pane toggle.
    void paneToggleRequested();

protected:
    void showEvent(QShowEvent* event) override;

private:
    void versionArrived();
    void updateStarted();
    void updateFinished();
    void setUpdateMark(bool red);

    CoreEvents& events_;
    TarnwickModel& model_;
    bool doneUpdateCheck_ = false;
    bool checkStarted_ = false;
    bool showsUpdateMark_ = false;
    Popover* versionPopover_ = nullptr;
    VersionPopover* popoverContent_ = nullptr;
    ColorBox* topBox_;
    QToolButton* xProtectVersionStatusButton_;
    ClickableTextField* xProtectVersionTextField_;
    ActivitySpinner* updateCheckAnimation_;
    QLabel* updateCheckTextField_;
    QLabel* toggleRightDescriptionTextField_;
    FlatButton* toggleRightButton_;
};

}  // namespace tarnwick::ui
