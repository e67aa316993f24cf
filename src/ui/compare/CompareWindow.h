#pragma once
// "Compare releases": what changed between two XProtect releases, each a bundle folder (or a Mac's
// root, or a bundle's Contents/Resources) or a release kept after an update. The two fields offer
// the Mac's bundle and the kept releases, and take any folder typed or chosen. The releases are
// read and compared off the GUI thread; the changes are listed by kind, change, name and details
// (sortable by a header click), and the chosen rule's unified diff is shown below.
#include <QWidget>

#include <cstdint>

class QComboBox;
class QLabel;
class QPlainTextEdit;
class QPushButton;
class QSortFilterProxyModel;
class QTableView;

namespace tarnwick::ui {

class ReleaseChangesModel;

class CompareWindow : public QWidget {
    Q_OBJECT
public:
    explicit CompareWindow(QWidget* parent = nullptr);

    // Opens a new window comparing the two folders (empty: the fields' first choices) and shows it.
    static CompareWindow* open(const QString& before, const QString& after, QWidget* parent);

    void setReleases(const QString& before, const QString& after);
    // Reads both releases and lists their changes; returns at once.
    void compare();
    bool comparing() const { return pending_ != 0; }

    QComboBox* beforeField() const { return before_; }
    QComboBox* afterField() const { return after_; }
    QTableView* changesTable() const { return table_; }
    QPlainTextEdit* ruleChangesView() const { return diff_; }
    QLabel* statusLabel() const { return status_; }
    ReleaseChangesModel* changesModel() const { return model_; }

signals:
    // A comparison ended (listed, or refused with its reason in the status line).
    void compared();

private:
    void fillChoices(QComboBox* field);
    void chooseFolder(QComboBox* field);
    void showChosenChange();

    QComboBox* before_;
    QComboBox* after_;
    QPushButton* compareButton_;
    QLabel* status_;
    QTableView* table_;
    QPlainTextEdit* diff_;
    ReleaseChangesModel* model_;
    QSortFilterProxyModel* sorted_;
    uint64_t pending_ = 0;  // the comparison whose answer counts; 0 when none runs
    uint64_t comparisons_ = 0;
};

}  // namespace tarnwick::ui
