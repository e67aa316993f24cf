#pragma once
// The main window: the sidebar beside the stacked panels, the File and Help menus, and its frame,
// which is kept between runs under the name "position". Every sidebar row's panel is made once,
// at start, in row order, from the configuration's rows, and kept for the life of the window; a
// row chosen in the sidebar shows its panel, so each panel keeps its state. The window owns the
// adapter through which the panels hear the core.
#include "ui/about/AboutWindow.h"

#include <QMainWindow>
#include <QPointer>

#include <optional>
#include <vector>

class QStackedLayout;

namespace tarnwick {
class TarnwickModel;
struct SideBarItem;
}  // namespace tarnwick

namespace tarnwick::ui {

class CoreEvents;
class SideBar;

class MainWindow : public QMainWindow {
    Q_OBJECT
public:
    explicit MainWindow(TarnwickModel& model, QWidget* parent = nullptr);

    SideBar* sideBar() const { return sideBar_; }
    CoreEvents* coreEvents() const { return events_; }
    // Every row's panel, in row order.
    const std::vector<QPointer<QWidget>>& panels() const { return panels_; }
    // The chosen row; none before the first choice.
    std::optional<int> currentIndex() const { return currentIndex_; }
    // The panel on screen; null before the first choice.
    QWidget* currentPanel() const;
    // Shows the panel of that row (nothing, for a row without one).
    void showPanel(int row);

    // Opens (or raises) the About window.
    void showAboutWindow();
    AboutWindow* aboutWindow() const { return about_; }

    // The size the window opens at with nothing stored, where the screen has room for it.
    static QSize defaultSize() { return {1200, 760}; }
    // The frame the window gets with nothing stored, on the primary screen.
    static QRect defaultFrame();

protected:
    void closeEvent(QCloseEvent* event) override;
    void showEvent(QShowEvent* event) override;
    // A mouse press in any of the program's windows ends the keyboard's focus frames there.
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    QWidget* makePanel(const SideBarItem& row, QWidget* parent);
    void showCurrentPanel();
    void restoreFrame();
    void saveFrame() const;

    TarnwickModel& model_;
    CoreEvents* events_;
    SideBar* sideBar_;
    QStackedLayout* stack_;
    QWidget* empty_;  // what the stack shows with no row chosen
    std::vector<QPointer<QWidget>> panels_;
    std::optional<int> currentIndex_;
    QPointer<AboutWindow> about_;
    bool screenWatched_ = false;
};

}  // namespace tarnwick::ui
