/*
 * Builds a list panel's frame: a horizontal transparent-divider split filling the panel, and on
 * its right a flush column whose top holds the status strip with its pane toggle hidden. The
 * templated constructor delegates here first, then makes the member's panes and hands them to
 * placePanes. placePanes puts the detail under the strip, names the panes, applies the member's
 * width limits and fills the split, which has no panes until then.
 */
#include "ui/lists/ListPanel.h"

#include "ui/status/StatusStrip.h"
#include "ui/theme/TransparentDividerSplitView.h"

#include <QVBoxLayout>

namespace tarnwick::ui {

ListPanel::ListPanel(const QString& objectName, CoreEvents& events, TarnwickModel& model, QWidget* parent)
    : QWidget(parent) {
    setObjectName(objectName);
    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    split_ = new TransparentDividerSplitView(Qt::Horizontal, this);
    split_->setObjectName(QStringLiteral("splitView"));
    split_->setChildrenCollapsible(false);
    layout->addWidget(split_);

    right_ = new QWidget(split_);
    auto* column = new QVBoxLayout(right_);
    column->setContentsMargins(0, 0, 0, 0);
    column->setSpacing(0);
    auto* top = new QWidget(right_);
    top->setObjectName(QStringLiteral("topContainerView"));
    auto* topLayout = new QVBoxLayout(top);
    topLayout->setContentsMargins(0, 0, 0, 0);
    strip_ = new StatusStrip(events, model, top);
    strip_->hideToggleRight();
    topLayout->addWidget(strip_);
    column->addWidget(top);
}

// The panes read the member: they go before it does.
ListPanel::~ListPanel() { delete split_; }

void ListPanel::placePanes(QWidget* listPane, ListDetailView* detail, const ListSizes& sizes) {
    detail_ = detail;
    // right_'s layout is the QVBoxLayout made in the constructor, which is why the cast holds;
    // stretch 1 gives the detail all the height the strip leaves.
    static_cast<QVBoxLayout*>(right_->layout())->addWidget(detail, 1);
    listPane->setObjectName(QStringLiteral("leftSplitViewItem"));
    right_->setObjectName(QStringLiteral("rightSplitViewItem"));
    listPane->setMinimumWidth(sizes.tableMinWidth);
    listPane->setMaximumWidth(sizes.tableMaxWidth);
    right_->setMinimumWidth(sizes.detailsMinWidth);
    split_->addWidget(listPane);
    split_->addWidget(right_);
    split_->setCollapsible(0, false);
    split_->setCollapsible(1, false);
    // The list keeps its width when the window grows; the detail takes the rest.
    split_->setStretchFactor(0, 0);
    split_->setStretchFactor(1, 1);
    const int listWidth = (sizes.tableMinWidth + sizes.tableMaxWidth) / 2;
    // With the default sizes, (200 + 350) / 2 = 275. The split shares its width in proportion to
    // these values, so the large second value leaves the detail most of it while the list's
    // minimum and maximum widths still bound the list.
    split_->setSizes({listWidth, 10000});
}

}  // namespace tarnwick::ui
