#pragma once
// The dialog that chooses a scan target: one file or one folder, in one dialog, sheet-like on the
// window (window-modal, opened with open(), so nothing waits on it). Double-clicking a folder
// goes into it; the choose button takes whatever is selected or typed, file or folder, as long as
// it exists.
#include <QFileDialog>

namespace tarnwick::ui {

class TargetChooserDialog : public QFileDialog {
    Q_OBJECT
public:
    static constexpr const char* prompt = "Select file or path";

    explicit TargetChooserDialog(QWidget* parent);

    // The path taken by the last accept; empty before.
    QString chosenPath() const { return chosen_; }

public slots:
    void accept() override;

private:
    QString chosen_;
};

}  // namespace tarnwick::ui
