/*
 * Builds the sidebar column at the configured fixed width: a 12-pixel spacer, then the logo button
 * and underlined name, then the row table, which takes the remaining height. The table's rowChosen
 * is passed straight out as the sidebar's own signal. The logo button and the name both open the
 * maker popover, which is made on first use and kept. Showing the sidebar selects row 0, and its
 * first show in the run also checks for a first launch.
 */
#include "ui/SideBar.h"

#include "platform/FirstLaunch.h"
#include "platform/Log.h"
#include "ui/SideBarTableView.h"
#include "ui/about/MakerPopover.h"
#include "ui/theme/ClickableTextField.h"
#include "ui/theme/FontSubstitution.h"
#include "ui/theme/Images.h"
#include "ui/theme/PaintedContainers.h"
#include "ui/theme/Popover.h"
#include "ui/theme/TextBuilders.h"
#include "ui/theme/ThemeValues.h"

#include <QShowEvent>
#include <QTimer>
#include <QToolButton>
#include <QVBoxLayout>

namespace tarnwick::ui {

SideBar::SideBar(const SideBarConfiguration& configuration, QWidget* parent) : QWidget(parent) {
    setObjectName(QStringLiteral("sideBar"));
    auto* background = new SideBarStackView(this);
    auto* outer = new QVBoxLayout(this);
    outer->setContentsMargins(0, 0, 0, 0);
    outer->addWidget(background);

    auto* column = new QVBoxLayout(background);
    column->setContentsMargins(0, 0, 0, 0);
    column->setSpacing(0);

    auto* topSpacer = new QWidget(background);
    topSpacer->setObjectName(QStringLiteral("topSpacerBox"));
    topSpacer->setFixedHeight(12);
    column->addWidget(topSpacer);

    auto* logo = new LogoStackView(background);
    auto* logoColumn = new QVBoxLayout(logo);
    logoColumn->setContentsMargins(0, 4, 0, 12);
    logoColumn->setSpacing(4);
    logoButton_ = new QToolButton(logo);
    logoButton_->setObjectName(QStringLiteral("logoButton"));
    logoButton_->setAccessibleName(QStringLiteral("About Velmora"));
    logoButton_->setIcon(image(QStringLiteral("velmora_logo")));
    logoButton_->setIconSize(QSize(44, 44));
    logoButton_->setAutoRaise(true);
    logoButton_->setCursor(Qt::PointingHandCursor);
    logoButton_->setStyleSheet(QStringLiteral("QToolButton { border: none; background: transparent; }"));
    logoColumn->addWidget(logoButton_, 0, Qt::AlignHCenter);

    logoTextField_ = new ClickableTextField(logo);
    logoTextField_->setObjectName(QStringLiteral("logoTextField"));
    logoTextField_->setAccessibleName(QStringLiteral("Velmora"));
    logoTextField_->setText(underlineTextWithText(QStringLiteral("Velmora")));
    QPalette logoColours = logoTextField_->palette();
    logoColours.setColor(QPalette::WindowText, themeColor(&Theme::logoTextColor));
    logoTextField_->setPalette(logoColours);
    logoTextField_->setFont(themeFont(&Theme::defaultBoldTextFont));
    logoTextField_->setAlignment(Qt::AlignHCenter);
    logoColumn->addWidget(logoTextField_, 0, Qt::AlignHCenter);
    column->addWidget(logo);

    table_ = new SideBarTableView(configuration, background);
    table_->setObjectName(QStringLiteral("sidebarTableView"));
    table_->setAccessibleName(QStringLiteral("Sidebar"));
    // The rows are stored first and only reach the table's model when reloadData runs.
    table_->setSidebarRows(configuration.sidebar_rows);
    table_->reloadData();
    column->addWidget(table_, 1);

    // Fixed, so the window's layout can neither widen nor narrow the sidebar.
    setFixedWidth(static_cast<int>(configuration.sidebarWidth));

    // A signal-to-signal connection: each rowChosen from the table is re-emitted unchanged.
    connect(table_, &SideBarTableView::rowChosen, this, &SideBar::rowChosen);
    connect(logoButton_, &QToolButton::clicked, this, &SideBar::logoClick);
    connect(logoTextField_, &ClickableTextField::clicked, this, &SideBar::logoTextFieldClick);
}

void SideBar::showEvent(QShowEvent* event) {
    QWidget::showEvent(event);
    // Spontaneous shows come from the window system, such as restoring a minimized window; only
    // shows Qt makes itself reset the selection.
    if (event->spontaneous()) return;
    // On the first show no row is current, so selecting row 0 emits rowChosen(0). Later, if row 0
    // is already current, nothing is emitted. With no rows, nothing happens.
    table_->selectRow(0);
    // The flag is asked once the sidebar is on screen, the first time in this run.
    if (shownOnce_) return;
    shownOnce_ = true;
    // Deferred to the event loop, so the check and any popover come after this show event has
    // finished.
    QTimer::singleShot(0, this, [this] {
        if (isFirstLaunch()) showMakerPopover();
    });
}

void SideBar::logoClick() {
    TW_LOG_INFO("Logo Click");
    // A logo click while the popover is open does nothing, whereas a click on the name always
    // calls showMakerPopover.
    if (makerPopover_ && makerPopover_->isShown()) return;
    showMakerPopover();
}

void SideBar::logoTextFieldClick() {
    TW_LOG_INFO("Logo Text Click");
    showMakerPopover();
}

void SideBar::showMakerPopover() {
    if (!makerPopover_) {
        auto* content = new MakerPopover();
        // Parented to the sidebar and reused on every later call.
        makerPopover_ = new Popover(content, QSize(620, 275), this);
        makerPopover_->setObjectName(QStringLiteral("aboutPopover"));
    }
    // Beside the logo's whole cell, so it opens past the sidebar's edge and covers none of it.
    makerPopover_->showRelativeTo(logoTextField_->parentWidget(), Popover::Edge::maxX);
}

}  // namespace tarnwick::ui
