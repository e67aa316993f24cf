#pragma once
// The sidebar: the maker's logo and name above the list of panels, on the dark sidebar
// background. Row 0 is chosen each time the sidebar is about to be shown; on the very first launch
// for this user the maker popover opens by itself once the sidebar is on screen. Choosing a row (by
// mouse or keyboard, or choosing the chosen row again) emits `rowChosen`.
#include "app/Configuration.h"

#include <QWidget>

class QToolButton;

namespace tarnwick::ui {

class ClickableTextField;
class Popover;
class SideBarTableView;

class SideBar : public QWidget {
    Q_OBJECT
public:
    explicit SideBar(const SideBarConfiguration& configuration, QWidget* parent = nullptr);

    SideBarTableView* table() const { return table_; }
    // The maker popover, once made (it is made on first use and kept).
    Popover* makerPopover() const { return makerPopover_; }

    void logoClick();
    void logoTextFieldClick();

signals:
    void rowChosen(int row);

protected:
    void showEvent(QShowEvent* event) override;

private:
    void showMakerPopover();

    Popover* makerPopover_ = nullptr;
    SideBarTableView* table_;
    ClickableTextField* logoTextField_;
    QToolButton* logoButton_;
    bool shownOnce_ = false;
};

}  // namespace tarnwick::ui
