/*
 * Builds the main window from the model's sidebar configuration. Each sidebar row gets exactly one
 * panel, made up front in row order and stacked beside a fixed-width sidebar, with a blank widget
 * shown until a row is chosen. The sidebar's rowChosen signal feeds showPanel, which looks the row
 * up in panels_ by index, so the sidebar's rows and panels_ must come from the same list in the
 * same order. The frame is restored from storage when the window is built and stored again when it
 * closes. An application-wide event filter clears keyboard focus frames whenever the mouse is
 * pressed.
 */
#include "ui/MainWindow.h"

#include "app/TarnwickModel.h"
#include "platform/Log.h"
#include "ui/CoreEvents.h"
#include "ui/SideBar.h"
#include "ui/WindowFrame.h"
#include "ui/about/AboutWindow.h"
#include "ui/compare/CompareWindow.h"
#include "ui/lists/ExtensionsList.h"
#include "ui/lists/GKChecksList.h"
#include "ui/lists/ListPanel.h"
#include "ui/lists/PluginsList.h"
#include "ui/rules/RulesPanel.h"
#include "ui/scanner/ScannerPanel.h"
#include "ui/theme/Images.h"
#include "ui/theme/PaintedContainers.h"
#include "ui/theme/ThemeValues.h"

#include <QApplication>
#include <QCloseEvent>
#include <QGuiApplication>
#include <QHBoxLayout>
#include <QKeySequence>
#include <QMenuBar>
#include <QScreen>
#include <QShowEvent>
#include <QStackedLayout>
#include <QWindow>

namespace tarnwick::ui {
namespace {

// The panel of each kind of sidebar row, as its folder makes it.
QWidget* makeRulesPanel(TarnwickModel& model, CoreEvents& events, QWidget* parent) {
    // Each factory hands its panel the parts of the model it reads plus the shared event adapter;
    // the panel is parented to the stack's area, so Qt deletes it with the window.
    return new RulesPanel(model._yara, model._scanHistory, model.configuration, events, model, parent);
}
QWidget* makeScannerPanel(TarnwickModel& model, CoreEvents& events, QWidget* parent) {
    return new ScannerPanel(model._yaraScans, model._scanHistory, model._yara, model.configuration, events, parent);
}
QWidget* makePluginsPanel(TarnwickModel& model, CoreEvents& events, QWidget* parent) {
    return new ListPanel(pluginsList(model), events, model, parent);
}
QWidget* makeExtensionsPanel(TarnwickModel& model, CoreEvents& events, QWidget* parent) {
    return new ListPanel(extensionsList(model), events, model, parent);
}
QWidget* makeGKChecksPanel(TarnwickModel& model, CoreEvents& events, QWidget* parent) {
    return new ListPanel(gkChecksList(model), events, model, parent);
}

// What a row no panel is made for shows: an empty area.
QWidget* makeEmptyPanel(const QString& name, QWidget* parent) {
    auto* panel = new QWidget(parent);
    panel->setObjectName(name + QStringLiteral("Panel"));
    panel->setAccessibleName(name);
    return panel;
}

// Both strings must match exactly, so a row with a known storyboard but a different controller id
// gets no real panel.
bool rowIs(const SideBarItem& row, const char* storyboard, const char* controller) {
    return row.storyboard == storyboard && row.controller_id == controller;
}

}  // namespace

MainWindow::MainWindow(TarnwickModel& model, QWidget* parent) : QMainWindow(parent), model_(model) {
    TW_LOG_INFO("windowWillLoad");
    // The lambda returns the model's current theme each time it is called, rather than a copy
    // taken here.
    useTheme([&model]() -> const Theme& { return model.configuration.themes.current; });
    setObjectName(QStringLiteral("mainWindow"));
    setWindowTitle(QStringLiteral("Tarnwick"));
    setWindowIcon(image(QStringLiteral("tarnwick")));
    // Made before the panels, because every panel factory below is handed this adapter.
    events_ = new CoreEvents(this);
    const SideBarConfiguration& sidebar = model.configuration.sidebar;

    // The sidebar never resizes, so there is no divider to drag: a fixed pane, a one-point line
    // in the divider colour, and the panels taking the rest.
    auto* central = new QWidget(this);
    central->setObjectName(QStringLiteral("primarySplitViewController"));
    auto* row = new QHBoxLayout(central);
    row->setContentsMargins(0, 0, 0, 0);
    row->setSpacing(0);
    // The panels are made first: the first of them takes the keyboard focus when the window opens.
    auto* panelArea = new QWidget(central);
    panelArea->setObjectName(QStringLiteral("mainContainerView"));
    stack_ = new QStackedLayout(panelArea);
    stack_->setContentsMargins(0, 0, 0, 0);
    // Stack index 0 is this blank widget, so panel i sits at stack index i + 1; showCurrentPanel
    // switches by widget, not by index, so the offset never matters.
    empty_ = new QWidget(panelArea);
    stack_->addWidget(empty_);
    // An unknown row still gets a blank entry, so a row number from the sidebar is always also an
    // index into panels_.
    for (const SideBarItem& item : sidebar.sidebar_rows) {
        QWidget* panel = makePanel(item, panelArea);
        panel->setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Expanding);
        stack_->addWidget(panel);
        panels_.emplace_back(panel);
    }
    sideBar_ = new SideBar(sidebar, central);
    auto* divider = new ColorBox(themeColor(&Theme::dividerColor), central);
    divider->setFixedWidth(1);
    row->addWidget(sideBar_);
    row->addWidget(divider);
    // Stretch factor 1 gives all spare width to the panels; the sidebar's width is fixed and the
    // divider's is 1.
    row->addWidget(panelArea, 1);
    // Nothing is chosen yet; the sidebar's first show selects row 0, which brings in the first
    // panel through rowChosen.
    stack_->setCurrentWidget(empty_);
    connect(sideBar_, &SideBar::rowChosen, this, &MainWindow::showPanel);
    setCentralWidget(central);
    // No minimum of its own: the window is never smaller than its layout asks, which is the
    // sidebar beside the widest and tallest panel at their minimum sizes.

    QMenu* file = menuBar()->addMenu(tr("&File"));
    QAction* compare = file->addAction(tr("&Compare Releases…"));
    compare->setObjectName(QStringLiteral("compareReleasesAction"));
    // Opens the Compare window with two empty arguments and this window as its parent.
    connect(compare, &QAction::triggered, this, [this] { CompareWindow::open({}, {}, this); });
    file->addSeparator();
    QAction* quit = file->addAction(tr("&Quit"));
    quit->setShortcut(QKeySequence(Qt::CTRL | Qt::Key_Q));
    quit->setMenuRole(QAction::QuitRole);
    // Queued, so the windows close after the menu action has finished being handled; closing runs
    // closeEvent, which stores the frame.
    connect(quit, &QAction::triggered, qApp, &QApplication::closeAllWindows, Qt::QueuedConnection);

    QMenu* help = menuBar()->addMenu(tr("&Help"));
    QAction* about = help->addAction(tr("&About Tarnwick"));
    about->setMenuRole(QAction::AboutRole);
    connect(about, &QAction::triggered, this, &MainWindow::showAboutWindow);

    // Sizing comes after the menus and central widget are in place, using the stored frame or the
    // default one.
    restoreFrame();
    // Installed on the application, so the filter sees events sent to every object, not only to
    // this window's widgets.
    qApp->installEventFilter(this);
}

bool MainWindow::eventFilter(QObject* watched, QEvent* event) {
    // Qt ends them when a click moves the focus; a click where the focus already is ends them too.
    if (event->type() == QEvent::MouseButtonPress && watched->isWidgetType()) {
        // The press may land on a widget in any window, so the flag is cleared on the top-level
        // window holding it, and that window is repainted so the frames vanish at once.
        QWidget* top = static_cast<QWidget*>(watched)->window();
        if (top->testAttribute(Qt::WA_KeyboardFocusChange)) {
            top->setAttribute(Qt::WA_KeyboardFocusChange, false);
            top->update();
        }
    }
    return QMainWindow::eventFilter(watched, event);
}

QWidget* MainWindow::makePanel(const SideBarItem& row, QWidget* parent) {
    if (rowIs(row, "Yara", "YaraSplitViewID")) return makeRulesPanel(model_, *events_, parent);
    if (rowIs(row, "Plugins", "BlacklistedPluginsViewID")) return makePluginsPanel(model_, *events_, parent);
    if (rowIs(row, "Extensions", "BlacklistedExtensionsViewID")) return makeExtensionsPanel(model_, *events_, parent);
    if (rowIs(row, "Scans", "ScansPrimarySplitViewControllerID")) return makeScannerPanel(model_, *events_, parent);
    if (rowIs(row, "GKChecks", "GKChecksSplitViewID")) return makeGKChecksPanel(model_, *events_, parent);
    // Any other pair gets a blank panel named after its storyboard, which keeps one panel per row.
    return makeEmptyPanel(QString::fromStdString(row.storyboard), parent);
}

QWidget* MainWindow::currentPanel() const {
    // Null when no row has been chosen, when the row is out of range (such as -1 or past the end),
    // or when the QPointer was cleared because its panel was deleted.
    if (!currentIndex_ || *currentIndex_ < 0 || static_cast<size_t>(*currentIndex_) >= panels_.size()) return nullptr;
    return panels_[static_cast<size_t>(*currentIndex_)];
}

void MainWindow::showPanel(int row) {
    // The row is kept even when it has no panel, so currentIndex() still reports the choice while
    // the stack falls back to the blank widget.
    currentIndex_ = row;
    showCurrentPanel();
}

void MainWindow::showCurrentPanel() {
    QWidget* panel = currentPanel();
    // A null panel shows the blank widget rather than leaving the previous panel on screen.
    stack_->setCurrentWidget(panel ? panel : empty_);
}

QRect MainWindow::defaultFrame() {
    const QSize size = defaultSize();
    QScreen* screen = QGuiApplication::primaryScreen();
    // Without a primary screen, the default size is placed at the origin.
    if (!screen) return QRect(QPoint(0, 0), size);
    const QRect area = screen->availableGeometry();
    const QSize fitted = size.boundedTo(area.size());
    // Centres the fitted size in the available area. For an area of 1440×900 at (0, 25), the size
    // stays 1200×760, the centre is (719, 474) and the top-left is (119, 94). A smaller area first
    // cuts the size down to fit.
    return QRect(area.center() - QPoint(fitted.width() / 2, fitted.height() / 2), fitted);
}

void MainWindow::restoreFrame() {
    std::vector<QRect> screens;
    for (QScreen* screen : QGuiApplication::screens()) screens.push_back(screen->availableGeometry());
    // The stored frame is used only if usableFrame accepts it against every screen's available
    // area; otherwise the centred default is used.
    const QRect frame = usableFrame(readStoredFrame(), screens).value_or(defaultFrame());
    // Resized and then moved, both from the chosen frame.
    resize(frame.size());
    move(frame.topLeft());
}

void MainWindow::saveFrame() const {
    // A minimized, maximized or full-screen window is not stored, so the stored frame stays the
    // last normal one.
    if (isMinimized() || isMaximized() || isFullScreen()) return;
    storeFrame(QRect(pos(), size()));
}

void MainWindow::closeEvent(QCloseEvent* event) {
    saveFrame();
    // The About window goes with the main window: closing this one ends the program.
    if (about_) about_->close();
    QMainWindow::closeEvent(event);
}

void MainWindow::showEvent(QShowEvent* event) {
    QMainWindow::showEvent(event);
    // windowHandle() is null until the native window exists, so the screen watch is attached on
    // the first show that has one, and screenWatched_ keeps it from being connected twice.
    if (screenWatched_ || !windowHandle()) return;
    screenWatched_ = true;
    connect(windowHandle(), &QWindow::screenChanged, this, [] { TW_LOG_INFO("windowDidChangeScreen"); });
}

void MainWindow::showAboutWindow() {
    // Made once and parented to this window; the QPointer goes null if the window is deleted, and
    // the next call then makes a new one.
    if (!about_) about_ = new AboutWindow(this);
    about_->show();
    // Raising and activating bring an already open About window to the front and give it focus,
    // which show alone would not.
    about_->raise();
    about_->activateWindow();
}

}  // namespace tarnwick::ui
