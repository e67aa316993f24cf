/*
 * Builds a main window around a single split-view widget holding the sidebar and content, adds the
 * File and Help menus, and restores the frame when built and stores it on close. The About window
 * is made lazily on request and is closed along with this window.
 */
#include "ui/MainWindowController.h"

#include "platform/Log.h"
#include "ui/PrimarySplitViewController.h"
#include "ui/WindowFrame.h"
#include "ui/about/AboutWindow.h"
#include "ui/theme/Images.h"

#include <QApplication>
#include <QCloseEvent>
#include <QShowEvent>
#include <QGuiApplication>
#include <QKeySequence>
#include <QMenuBar>
#include <QScreen>
#include <QWindow>

namespace tarnwick::ui {

MainWindowController::MainWindowController(QWidget* parent) : QMainWindow(parent) {
    TW_LOG_INFO("windowWillLoad");
    setObjectName(QStringLiteral("mainWindow"));
    setWindowTitle(QStringLiteral("Tarnwick"));
    setWindowIcon(image(QStringLiteral("tarnwick")));
    split_ = new PrimarySplitViewController(this);
    setCentralWidget(split_);
    // The window can't be made smaller than 720 by 480.
    setMinimumSize(720, 480);

    QMenu* file = menuBar()->addMenu(tr("&File"));
    QAction* quit = file->addAction(tr("&Quit"));
    quit->setShortcut(QKeySequence(Qt::CTRL | Qt::Key_Q));
    quit->setMenuRole(QAction::QuitRole);
    // Queued, so the windows close after the menu action is handled; this window's closeEvent
    // still runs and stores the frame.
    connect(quit, &QAction::triggered, qApp, &QApplication::closeAllWindows, Qt::QueuedConnection);

    QMenu* help = menuBar()->addMenu(tr("&Help"));
    QAction* about = help->addAction(tr("&About Tarnwick"));
    about->setMenuRole(QAction::AboutRole);
    connect(about, &QAction::triggered, this, &MainWindowController::showAboutWindow);

    restoreFrame();
}

QRect MainWindowController::defaultFrame() {
    const QSize size(1100, 720);
    QScreen* screen = QGuiApplication::primaryScreen();
    if (!screen) return QRect(QPoint(0, 0), size);
    const QRect area = screen->availableGeometry();
    const QSize fitted = size.boundedTo(area.size());
    // Cuts 1100×720 to the primary screen's available area and centres it; for an area of 1280×800
    // at (0, 0), the centre is (639, 399) and the top-left is (89, 39).
    return QRect(area.center() - QPoint(fitted.width() / 2, fitted.height() / 2), fitted);
}

void MainWindowController::restoreFrame() {
    std::vector<QRect> screens;
    for (QScreen* screen : QGuiApplication::screens()) screens.push_back(screen->availableGeometry());
    // The stored frame is used only if usableFrame accepts it against the screens' available
    // areas; otherwise the centred default is used.
    const QRect frame = usableFrame(readStoredFrame(), screens).value_or(defaultFrame());
    resize(frame.size());
    move(frame.topLeft());
}

void MainWindowController::saveFrame() const {
    // Only a normal-state frame is stored, so closing while maximized or full screen leaves the
    // last normal frame in place.
    if (isMinimized() || isMaximized() || isFullScreen()) return;
    storeFrame(QRect(pos(), size()));
}

void MainWindowController::closeEvent(QCloseEvent* event) {
    saveFrame();
    // The About window goes with the main window: closing this one ends the program.
    if (about_) about_->close();
    QMainWindow::closeEvent(event);
}

void MainWindowController::showEvent(QShowEvent* event) {
    QMainWindow::showEvent(event);
    // The screen watch is attached once, on the first show that has a native window.
    if (screenWatched_ || !windowHandle()) return;
    screenWatched_ = true;
    connect(windowHandle(), &QWindow::screenChanged, this, [] { TW_LOG_INFO("windowDidChangeScreen"); });
}

void MainWindowController::showAboutWindow() {
    // Kept through a QPointer that clears if the window is deleted; raising and activating bring
    // an already open one forward.
    if (!about_) about_ = new AboutWindow(this);
    about_->show();
    about_->raise();
    about_->activateWindow();
}

}  // namespace tarnwick::ui
