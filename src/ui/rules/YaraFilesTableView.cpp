#include "ui/rules/YaraFilesTableView.h"

#include "models/NotificationNames.h"
#include "platform/NotificationCenter.h"
#include "ui/rules/FilesTableModel.h"
#include "ui/rules/YaraFileCellDelegate.h"
#include "ui/theme/ThemeValues.h"

namespace tarnwick::ui {
namespace {
constexpr int fileRowHeight = 100;
}

YaraFilesTableView::YaraFilesTableView(QWidget* parent)
    : QListView(parent),
      model_(new FilesTableModel(this)),
      delegate_(new YaraFileCellDelegate(fileRowHeight, this)) {
    setModel(model_);
    setItemDelegate(delegate_);
    setSelectionMode(QAbstractItemView::SingleSelection);
    setSelectionBehavior(QAbstractItemView::SelectRows);
    setUniformItemSizes(true);
    setFrameShape(QFrame::NoFrame);
    setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    setFocusPolicy(Qt::StrongFocus);
    QPalette colours = palette();
    colours.setColor(QPalette::Base, themeColor(&Theme::secondBoxColor));
    colours.setColor(QPalette::Text, themeColor(&Theme::defaultTextColor));
    setPalette(colours);
}

void YaraFilesTableView::setYaraFiles(std::vector<YaraFile> files) { model_->setFiles(std::move(files)); }

const std::vector<YaraFile>& YaraFilesTableView::yaraFiles() const { return model_->files(); }

void YaraFilesTableView::selectRowQuietly(int row) {
    if (row < 0 || row >= model_->rowCount()) return;
    quiet_ = true;
    setCurrentIndex(model_->index(row));
    quiet_ = false;
}

int YaraFilesTableView::selectedRow() const {
    const QModelIndexList selected = selectionModel()->selectedIndexes();
    return selected.isEmpty() ? -1 : selected.first().row();
}

void YaraFilesTableView::currentChanged(const QModelIndex& current, const QModelIndex& previous) {
    QListView::currentChanged(current, previous);
    if (quiet_ || !current.isValid()) return;
    NotificationCenter::defaultCenter().post(name(TarnwickNotificationNames::yaraFileSelectionNotification), this,
                                             UserInfo{{"index", current.row()}});
}

}  // namespace tarnwick::ui
