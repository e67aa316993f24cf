#pragma once
// The matches table: the rule and the file of each match of the selected scan. Activating a row
// (double-click or Enter) shows its file in the desktop's file manager.
#include <QTableView>

namespace tarnwick::ui {

class MatchesTableModel;

class MatchesTable : public QTableView {
    Q_OBJECT
public:
    static constexpr int rowHeight = 30;

    explicit MatchesTable(QWidget* parent = nullptr);

    MatchesTableModel* matchesModel() const { return model_; }

private:
    void revealRow(const QModelIndex& index);

    MatchesTableModel* model_;
};

}  // namespace tarnwick::ui
