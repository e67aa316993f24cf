#pragma once
// A member's list: the shared record list of the window over a snapshot of the member's entries.
// An entry that is installed on this Mac carries the marker and a tool tip saying where it lies;
// screen readers hear the same as the row's description.
#include "ui/lists/ListMember.h"
#include "ui/theme/RecordCellDelegate.h"
#include "ui/theme/RecordListModel.h"
#include "ui/theme/RecordListView.h"

#include <QCoreApplication>

#include <utility>
#include <vector>

namespace tarnwick::ui {

template <class Record, class Installed>
class ListTableView : public RecordListView {
public:
    using RecordType = Record;
    using InstalledType = Installed;

    ListTableView(const ListMember<Record, Installed>& member, QWidget* parent)
        : RecordListView(member.sizes.cellHeight, parent),
          member_(member),
          model_(new Model([this](size_t row, const Record& record) { return cellFor(row, record); }, this)) {
        setObjectName(member.texts.tableOutlet);
        setAccessibleName(member.texts.listName);
        itemDelegate()->setObjectName(member.texts.cellTemplate);
        setModel(model_);
        connect(this, &RecordListView::rowChosen, this, [this](int row) { chosenRow_ = row; });
    }
    // The model asks this view for its rows' texts: it is let go before the installed list goes.
    ~ListTableView() override { setModel(nullptr); }

    // Shows the entries. The row the user chose last is selected whenever it lies inside the list,
    // as the detail shows the entry at that position.
    void setRecords(std::vector<Record> records) {
        model_->setRecords(std::move(records));
        selectRowQuietly(chosenRow_);
    }
    const std::vector<Record>& records() const { return model_->records(); }

    // What is installed, for the markers.
    void setInstalled(std::vector<Installed> items) {
        installed_ = std::move(items);
        model_->redrawAll();
    }
    const std::vector<Installed>& installed() const { return installed_; }

    RecordListModelBase* listModel() const { return model_; }

private:
    class Model : public RecordListModel<Record> {
    public:
        using RecordListModel<Record>::RecordListModel;

        QVariant data(const QModelIndex& index, int role) const override {
            if (role == Qt::AccessibleDescriptionRole) return RecordListModel<Record>::data(index, Qt::ToolTipRole);
            return RecordListModel<Record>::data(index, role);
        }
        void redrawAll() {
            if (this->size() == 0) return;
            emit this->dataChanged(this->index(0), this->index(static_cast<int>(this->size()) - 1));
        }
    };

    RecordCell cellFor(size_t row, const Record& record) const {
        RecordCell cell = member_.cell(row, record);
        if (const Installed* match = member_.installedMatch(record, installed_)) {
            cell.marked = true;
            cell.toolTip = QCoreApplication::translate("ListTableView", "Installed on this Mac: %1")
                               .arg(member_.installedPlace ? member_.installedPlace(*match) : QString());
        }
        return cell;
    }

    const ListMember<Record, Installed>& member_;
    std::vector<Installed> installed_;
    Model* model_;
    int chosenRow_ = -1;
};

}  // namespace tarnwick::ui
