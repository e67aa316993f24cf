#pragma once
// The list pane of a list panel: the member's list, filtered as the user types, with its count.
// It shows the model's list at once and again each time the core announces a change of it, and
// keeps the installed markers current. The row the user chooses comes out of the table's
// `rowChosen`, which the panel wires to the detail.
#include "platform/Log.h"
#include "ui/CoreEvents.h"
#include "ui/lists/ListLeftView.h"
#include "ui/lists/ListTableView.h"

#include <QLineEdit>

namespace tarnwick::ui {

template <class Record, class Installed>
class ListPane : public ListLeftView {
public:
    using Table = ListTableView<Record, Installed>;

    ListPane(const ListMember<Record, Installed>& member, CoreEvents& events, QWidget* parent)
        : ListLeftView(member.texts, parent), member_(member), table_(new Table(member, this)) {
        placeTable(table_);
        connect(searchField(), &QLineEdit::textChanged, this,
                [this](const QString& text) { member_.setFilter(text.toStdString()); });
        connect(&events, &CoreEvents::listChanged, this, [this](CoreEvents::List list, const QString& reason) {
            if (list == member_.sources.list) listChanged(reason);
            if (member_.sources.installed && list == *member_.sources.installed) refreshInstalled();
        });
        // The lists are read from disk with the central model; a change is announced only when
        // one changes, so the pane shows what there is now.
        refreshInstalled();
        refresh();
    }

    Table* tableView() const { return table_; }

private:
    void listChanged(const QString& reason) {
        if (!member_.logsChangesAs.empty())
            TW_LOG_INFO(member_.logsChangesAs + (reason.isEmpty() ? std::string() : " reason " + reason.toStdString()));
        refresh();
    }
    void refresh() {
        table_->setRecords(member_.records());
        showCount(table_->records().size());
    }
    void refreshInstalled() {
        if (member_.hasInstalled()) table_->setInstalled(member_.installed());
    }

    const ListMember<Record, Installed>& member_;
    Table* table_;
};

}  // namespace tarnwick::ui
