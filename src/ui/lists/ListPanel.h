#pragma once
// A list panel: the plug-in, extension and Gatekeeper panels are this one class, told apart by the
// `ListMember` it is made with. The list pane (search, count, list) sits on the left, between the
// member's minimum and maximum list widths; on the right the XProtect status strip (without its
// pane toggle) sits above the chosen entry's detail, which takes the rest and is never narrower
// than the member's detail minimum. Neither pane folds away. The list's chosen row reaches the
// detail through the list's `rowChosen`; both hear the core's changes of their lists from the
// `CoreEvents` they are given. The strip reads the update check of `model`.
#include "ui/CoreEvents.h"
#include "ui/lists/ListDetailPane.h"
#include "ui/lists/ListMember.h"
#include "ui/lists/ListPane.h"
#include "ui/theme/RecordListView.h"
#include "ui/theme/TransparentDividerSplitView.h"

#include <QWidget>

#include <memory>

namespace tarnwick {
class TarnwickModel;
}

namespace tarnwick::ui {

class StatusStrip;

class ListPanel : public QWidget {
    Q_OBJECT
public:
    template <class Record, class Installed>
    ListPanel(ListMember<Record, Installed> member, CoreEvents& events, TarnwickModel& model, QWidget* parent = nullptr);
    ~ListPanel() override;

    TransparentDividerSplitView* splitView() const { return split_; }
    ListLeftView* listPane() const { return listPane_; }
    RecordListView* list() const { return list_; }
    ListDetailView* detail() const { return detail_; }
    StatusStrip* statusStrip() const { return strip_; }

private:
    // The split and the right pane's strip, before the member's panes are made.
    ListPanel(const QString& objectName, CoreEvents& events, TarnwickModel& model, QWidget* parent);
    // Puts both panes in the split with the member's limits.
    void placePanes(QWidget* listPane, ListDetailView* detail, const ListSizes& sizes);

    std::shared_ptr<const void> member_;  // the ListMember the panes read; it lives as long as they do
    TransparentDividerSplitView* split_;
    QWidget* right_;
    StatusStrip* strip_;
    ListLeftView* listPane_ = nullptr;
    RecordListView* list_ = nullptr;
    ListDetailView* detail_ = nullptr;
};

template <class Record, class Installed>
ListPanel::ListPanel(ListMember<Record, Installed> member, CoreEvents& events, TarnwickModel& model, QWidget* parent)
    : ListPanel(member.texts.panelOutlet, events, model, parent) {
    auto shared = std::make_shared<const ListMember<Record, Installed>>(std::move(member));
    member_ = shared;
    auto* pane = new ListPane<Record, Installed>(*shared, events, split_);
    auto* detail = new ListDetailPane<Record, Installed>(*shared, events, right_);
    listPane_ = pane;
    list_ = pane->tableView();
    placePanes(pane, detail, shared->sizes);
    connect(list_, &RecordListView::rowChosen, detail, [detail](int row) { detail->choose(row); });
}

}  // namespace tarnwick::ui
