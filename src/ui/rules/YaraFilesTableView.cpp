/*
 * Builds the rule-files table on `RecordListView` with its own files model and a cell delegate
 * that draws 100-pixel rows. When the user chooses a row, it posts a file-selection notification
 * carrying the row index. `setYaraFiles` and `yaraFiles` pass the file list straight through to
 * the model.
 */
#include "ui/rules/YaraFilesTableView.h"

#include "models/NotificationNames.h"
#include "platform/NotificationCenter.h"
#include "ui/rules/FilesTableModel.h"
#include "ui/rules/YaraFileCellDelegate.h"

namespace tarnwick::ui {
namespace {
constexpr int fileRowHeight = 100;
}

YaraFilesTableView::YaraFilesTableView(QWidget* parent)
    : RecordListView(new YaraFileCellDelegate(fileRowHeight), parent), model_(new FilesTableModel(this)) {
    // The base was given a `YaraFileCellDelegate`, so the item delegate it returns is that object.
    delegate_ = static_cast<YaraFileCellDelegate*>(itemDelegate());
    setModel(model_);
    // Only `rowChosen` posts the notification. It carries the row under the key "index", and the
    // table itself as the sender.
    connect(this, &RecordListView::rowChosen, this, [this](int row) {
        NotificationCenter::defaultCenter().post(name(TarnwickNotificationNames::yaraFileSelectionNotification), this,
                                                 UserInfo{{"index", row}});
    });
}

void YaraFilesTableView::setYaraFiles(std::vector<YaraFile> files) { model_->setFiles(std::move(files)); }

const std::vector<YaraFile>& YaraFilesTableView::yaraFiles() const { return model_->files(); }

}  // namespace tarnwick::ui
