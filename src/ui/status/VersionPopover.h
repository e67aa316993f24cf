#pragma once
// The version popover of the status strip: installed and latest versions, the time of the last
// check, a refresh button, and either "up to date", the force-update button with its text, or what
// keeps the latest version unknown. Below them, the result of the last forced update in a user's
// words (the program's own account in its tool tip), with "What changed" after one that brought
// a release.
#include <QWidget>

class QLabel;

namespace tarnwick {
class TarnwickModel;
}

namespace tarnwick::ui {

class CoreEvents;
class FlatButton;

class VersionPopover : public QWidget {
    Q_OBJECT
public:
    VersionPopover(CoreEvents& events, TarnwickModel& model, QWidget* parent = nullptr);

    // Reads the versions and the check time again and shows the matching box.
    void updateXProtectVersionStatus();
    void refreshButtonClick();
    void forceUpdateButtonClick();
    // Opens the comparison of the release before the last update with the one it brought.
    void whatChangedButtonClick();

    QLabel* localVersionTextField() const { return localVersionTextField_; }
    QLabel* latestVersionTextField() const { return latestVersionTextField_; }
    QLabel* updateTimeTextField() const { return updateTimeTextField_; }
    QWidget* updateButtonBox() const { return updateButtonBox_; }
    QWidget* updateTextBox() const { return updateTextBox_; }
    QWidget* upToDateBox() const { return upToDateBox_; }
    QLabel* checkStateTextField() const { return checkStateTextField_; }
    QLabel* updateResultTextField() const { return updateResultTextField_; }
    FlatButton* whatChangedButton() const { return whatChangedButton_; }

signals:
    // The user asked to install the offered version.
    void updateRequested();
    // Refresh started a check.
    void checkStarted();
    // "What Changed": compare the release folder `before` with `after`.
    void compareRequested(const QString& before, const QString& after);

private:
    TarnwickModel& model_;
    QLabel* titleTextField_;
    QLabel* localVersionTextField_;
    QLabel* latestVersionTextField_;
    QLabel* updateTimeTextField_;
    QWidget* updateButtonBox_;
    QWidget* updateTextBox_;
    QWidget* upToDateBox_;
    QLabel* forceUpdateTextField_;
    QLabel* checkStateTextField_;
    QLabel* updateResultTextField_;
    FlatButton* refreshButton_;
    FlatButton* whatChangedButton_;
    FlatButton* forceUpdateButton_;
};

}  // namespace tarnwick::ui
