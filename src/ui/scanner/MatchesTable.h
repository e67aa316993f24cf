#pragma once
// The matches table: the rule and the file of each match of the selected scan, in the engine's
// order until a header click sorts them by rule or by file, narrowed by a filter text (rule or
// file containing it, letter case ignored). Ctrl+C copies the selected rows as tab-separated
// lines, as shown. The context menu shows the file in the desktop's file manager, copies its path,
// or copies the SHA-256 of its bytes, which is computed off the GUI thread and copied when it is
// ready. Activating a row (double-click or Enter) shows its file.
#include <QTableView>

#include <optional>
#include <string>

class QAction;
class QSortFilterProxyModel;

namespace tarnwick::ui {

class MatchesTableModel;

class MatchesTable : public QTableView {
    Q_OBJECT
public:
    static constexpr int rowHeight = 30;

    explicit MatchesTable(QWidget* parent = nullptr);

    // The matches in the engine's order; the view shows them through the sorting and filtering proxy.
    MatchesTableModel* matchesModel() const { return model_; }
    QSortFilterProxyModel* shownModel() const { return shown_; }

    // Shows only the matches whose rule or file contains the text; empty shows all.
    void setFilterText(const QString& text);
    // The row in `matchesModel()` of the current row; -1 when there is none.
    int currentMatchRow() const;
    // The selected rows as shown, one "rule<TAB>file" line each.
    QString selectedRowsText() const;

    QAction* copyAction() const { return copyAction_; }
    QAction* showInFolderAction() const { return showInFolderAction_; }
    QAction* copyPathAction() const { return copyPathAction_; }
    QAction* copySha256Action() const { return copySha256Action_; }

signals:
    // The current match changed; -1 when there is none. The row is `matchesModel()`'s.
    void currentMatchChanged(int row);
    // The SHA-256 of the file was copied; or the file could not be read.
    void sha256Copied(const QString& path, const QString& hash);
    void sha256Failed(const QString& path);

protected:
    void keyPressEvent(QKeyEvent* event) override;
    void currentChanged(const QModelIndex& current, const QModelIndex& previous) override;

private:
    void revealRow(const QModelIndex& index);
    void copySelectedRows();
    void copyCurrentPath();
    void copyCurrentSha256();
    void sha256Ready(const QString& path, const std::optional<std::string>& hash);
    void updateActions();

    MatchesTableModel* model_;
    QSortFilterProxyModel* shown_;
    // Made after the model is set, which already moves the current index.
    QAction* copyAction_ = nullptr;
    QAction* showInFolderAction_ = nullptr;
    QAction* copyPathAction_ = nullptr;
    QAction* copySha256Action_ = nullptr;
};

}  // namespace tarnwick::ui
