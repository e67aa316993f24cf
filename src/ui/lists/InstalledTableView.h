#pragma once
// The table of what is installed, as shown in a detail: a plain table, one row per installed item,
// rows selected whole, text that can be copied (Ctrl+C copies the selected row's cells, separated by
// tabs). `InstalledItemsTableView` adds the member's model.
#include "ui/lists/InstalledTableModel.h"

#include <QTableView>

namespace tarnwick::ui {

class InstalledTableView : public QTableView {
    Q_OBJECT
public:
    InstalledTableView(const QString& outlet, const QString& accessibleName, QWidget* parent = nullptr);

    // The model's columns, replaced; the cells are made again.
    void setColumns(std::vector<InstalledColumn> columns);
    InstalledTableModelBase* tableModel() const { return model_; }

protected:
    void setTableModel(InstalledTableModelBase* model);
    void keyPressEvent(QKeyEvent* event) override;
    void resizeEvent(QResizeEvent* event) override;

private:
    // Fits the columns to their texts. When they do not all fit the table's width, the widest give
    // way first, down to a width that still shows a useful part of a path. Columns the user has
    // sized by hand keep their widths.
    void fitColumns();

    InstalledTableModelBase* model_ = nullptr;
    bool fitting_ = false;
    bool userSized_ = false;
};

}  // namespace tarnwick::ui
