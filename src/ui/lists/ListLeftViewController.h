#pragma once
// The list pane of a blacklist panel: the member's list, filtered as the user types, with its count.
// It shows the model's list at once and again on each of the member's update notifications, keeps
// the installed markers current, and announces a row the user chooses with the member's selection
// notification (object: the list, {"index": row}).
#include "platform/Log.h"
#include "platform/NotificationCenter.h"
#include "ui/NotificationObserver.h"
#include "ui/lists/ListLeftView.h"
#include "ui/theme/RecordListView.h"

#include <QLineEdit>

#include <memory>
#include <vector>

namespace tarnwick::ui {

// `Table` is the member's `ListTableView`.
template <class Table>
class ListLeftViewController : public ListLeftView {
public:
    using Record = typename Table::RecordType;
    using Installed = typename Table::InstalledType;

    ListLeftViewController(const ListMember<Record, Installed>& member, QWidget* parent)
        : ListLeftView(member.texts, parent), member_(member), table_(new Table(this)) {
        placeTable(table_);
        connect(searchField(), &QLineEdit::textChanged, this,
                [this](const QString& text) { member_.setFilter(text.toStdString()); });
        connect(table_, &RecordListView::rowChosen, this, [this](int row) { announceRow(row); });

        const ListNotifications& notes = member_.notifications;
        observers_.push_back(std::make_unique<NotificationObserver>(
            name(notes.update), this, [this](const Notification& notification) { updated(notification); }));
        if (notes.installedUpdate)
            observers_.push_back(std::make_unique<NotificationObserver>(
                name(*notes.installedUpdate), this, [this](const Notification&) { refreshInstalled(); }));
        // The lists are read from disk with the central model; an update notification comes only
        // when one changes, so the pane shows what there is now.
        refreshInstalled();
        refresh();
    }

    Table* tableView() const { return table_; }

private:
    void updated(const Notification& notification) {
        if (member_.logsUpdates) {
            const auto reason = notification.info<std::string>("reason");
            TW_LOG_INFO(notification.name + (reason ? " reason " + *reason : std::string()));
        }
        refresh();
    }
    void refresh() {
        table_->setRecords(member_.records());
        showCount(table_->records().size());
    }
    void refreshInstalled() {
        if (member_.hasInstalled()) table_->setInstalled(member_.installed());
    }
    void announceRow(int row) {
        NotificationCenter::defaultCenter().post(name(member_.notifications.selection), static_cast<QObject*>(table_),
                                                 UserInfo{{"index", row}});
    }

    const ListMember<Record, Installed>& member_;
    Table* table_;
    std::vector<std::unique_ptr<NotificationObserver>> observers_;
};

}  // namespace tarnwick::ui
