#pragma once
// The table of the rule-files pane: one row per rule file, drawn by `YaraFileCellDelegate`, one
// row selected at a time. A row the user selects is announced with
// "yaraFileSelectionNotification" ({"index": row}, the table as object); a row the program
// selects (`selectRowQuietly`) is not.
#include "yara/YaraFile.h"

#include "ui/theme/RecordListView.h"

#include <optional>
#include <vector>

namespace tarnwick::ui {

class FilesTableModel;
class YaraFileCellDelegate;

class YaraFilesTableView : public RecordListView {
    Q_OBJECT
public:
    explicit YaraFilesTableView(QWidget* parent = nullptr);

    // Shows these files in place of the earlier ones; the selection is cleared.
    void setYaraFiles(std::vector<YaraFile> files);
    const std::vector<YaraFile>& yaraFiles() const;
    FilesTableModel* filesModel() const { return model_; }
    YaraFileCellDelegate* cellDelegate() const { return delegate_; }

private:
    FilesTableModel* model_;
    YaraFileCellDelegate* delegate_;
};

}  // namespace tarnwick::ui
