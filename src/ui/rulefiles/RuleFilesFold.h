#pragma once
// When and how a panel's rule-files pane folds away and back. The user folds and unfolds it with
// the panel's toggle, animated. When the panel is narrower than it needs with the pane open, the
// pane folds by itself, at once, and unfolds when there is room again unless the user folded it;
// asked to unfold while there is no room, it widens the panel's window when the screen has room
// for it, and else stays folded rather than be cut at the screen's edge. The panel says how wide
// it needs to be with the pane open, and lays the pane out at the widths it is given: its own
// width unfolded, 0 folded, and those in between while the fold moves.
#include <QObject>

#include <functional>

class QVariantAnimation;
class QWidget;

namespace tarnwick::ui {

class RuleFilesFold : public QObject {
    Q_OBJECT
public:
    // Lays the pane out at a width; `settled` is false while the fold still moves.
    using ShowWidth = std::function<void(int width, bool settled)>;

    // Folds the pane of `panel`, `paneWidth` wide when unfolded. `neededWidth` is the width the
    // panel needs with the pane open; `shownWidth` the width the pane takes now.
    RuleFilesFold(QWidget* panel, int paneWidth, std::function<int()> neededWidth, std::function<int()> shownWidth,
                  ShowWidth showWidth);

    // Whether the pane is (or is being) folded.
    bool folded() const { return folded_; }
    // Whether the fold or unfold is still moving.
    bool isAnimating() const;
    int paneWidth() const { return paneWidth_; }

    // The user's toggle: folds the pane when it is unfolded and unfolds it when folded, animated.
    void toggle();
    // The panel's width changed: folds or unfolds the pane for it. Call from its resize event.
    void panelResized();

private:
    // Folds or unfolds the pane, moving or at once.
    void foldTo(bool folded, bool animated);
    // Widens the window so the pane fits beside the rest; false when the screen has no room.
    bool makeRoom();
    void settle();

    QWidget* panel_;
    int paneWidth_;
    std::function<int()> neededWidth_;
    std::function<int()> shownWidth_;
    ShowWidth showWidth_;
    QVariantAnimation* animation_;
    bool folded_ = false;      // the pane is (or is being) folded
    bool userFolded_ = false;  // the user folded it with the toggle
    bool narrow_ = false;      // the panel is too narrow for it
};

}  // namespace tarnwick::ui
