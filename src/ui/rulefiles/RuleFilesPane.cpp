/*
 * Builds the rule-files pane as three stacked boxes: a title bar; a bar with the add and remove
 * buttons, the file count and a timed error line; and a list view of the files drawn by the row
 * delegate. Adds and removes are only queued on the rules model. The list reloads from a fresh
 * copy of the model's files at construction and on each rules-changed event. A scan count kept
 * from the same events blocks both actions. The selection is held as both a row and a path, so it
 * can follow its file across reloads.
 */
#include "ui/rulefiles/RuleFilesPane.h"

#include "platform/Log.h"
#include "scan/ScanHistory.h"
#include "ui/CoreEvents.h"
#include "ui/rulefiles/RuleFileDelegate.h"
#include "ui/rulefiles/RuleFilesModel.h"
#include "ui/theme/RecordListView.h"
#include "yara/YaraModel.h"
#include "ui/theme/FlatButton.h"
#include "ui/theme/PaintedContainers.h"
#include "ui/theme/ThemeValues.h"

#include <QDragEnterEvent>
#include <QDropEvent>
#include <QFileDialog>
#include <QFileInfo>
#include <QHBoxLayout>
#include <QLabel>
#include <QMimeData>
#include <QUrl>
#include <QVBoxLayout>

#include <cmath>

namespace tarnwick::ui {
namespace {
constexpr int fileRowHeight = 100;

FlatButton* makeSmallButton(const QString& title, const QString& objectName, const QString& accessibleName,
                            QWidget* parent) {
    auto* button = new FlatButton(parent);
    button->setObjectName(objectName);
    button->setAccessibleName(accessibleName);
    button->setToolTip(accessibleName);
    button->setText(title);
    button->setFont(themeFont(&Theme::defaultBoldTextFont));
    // A fixed 28 by 22, so the one-character "+" and "−" buttons keep the same small size whatever
    // their font.
    button->setFixedSize(28, 22);
    button->setButtonColor(themeColor(&Theme::secondBoxColor));
    button->setBorderColor(themeColor(&Theme::dividerColor));
    button->setTextColor(themeColor(&Theme::defaultTextColor));
    button->setActiveButtonColor(themeColor(&Theme::topBoxColor));
    button->setActiveBorderColor(themeColor(&Theme::dividerColor));
    button->setActiveTextColor(themeColor(&Theme::defaultTextColor));
    return button;
}

QLabel* makeLabel(const QString& objectName, const QFont& font, QWidget* parent) {
    auto* label = new QLabel(parent);
    label->setObjectName(objectName);
    label->setFont(font);
    return label;
}

// The local files among the dropped addresses; empty when any of them is not a file.
QStringList droppedFiles(const QMimeData* data) {
    QStringList paths;
    if (!data || !data->hasUrls()) return paths;
    for (const QUrl& url : data->urls()) {
        // One web address or one folder rejects the whole drop, so a mixed drop adds nothing
        // rather than part of it.
        if (!url.isLocalFile()) return {};
        const QFileInfo info(url.toLocalFile());
        if (info.isDir()) return {};
        paths << info.absoluteFilePath();
    }
    return paths;
}

}  // namespace

RuleFilesPane::RuleFilesPane(YaraModel& rules, const ScanHistory& scans, CoreEvents& events, double errorSeconds,
                             QWidget* parent)
    : QWidget(parent), rules_(rules), errorSeconds_(errorSeconds) {
    setObjectName(QStringLiteral("yaraRightFilesViewController"));
    setAccessibleName(tr("Rule files pane"));
    setAcceptDrops(true);

    const QColor text = themeColor(&Theme::defaultTextColor);
    setTextColour(this, text);

    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(0);

    const auto [topBox, top] = makeTopBox(this, 6);
    topBox_ = topBox;
    titleTextField_ = makeLabel(QStringLiteral("titleTextField"), themeFont(&Theme::defaultTitlePrimaryFont), topBox_);
    titleTextField_->setText(tr("Rule Files"));
    top->addWidget(titleTextField_);
    top->addStretch(1);
    layout->addWidget(topBox_);

    titleBox_ = new ColorBox(themeColor(&Theme::secondaryTitleBoxColor), this);
    titleBox_->setObjectName(QStringLiteral("titleBox"));
    auto* titleColumn = new QVBoxLayout(titleBox_);
    titleColumn->setContentsMargins(12, 8, 12, 8);
    titleColumn->setSpacing(6);
    auto* buttons = new QHBoxLayout;
    buttons->setSpacing(6);
    const QFont bold = themeFont(&Theme::defaultBoldTextFont);
    addRemoveTextField_ = makeLabel(QStringLiteral("addRemoveTextField"), bold, titleBox_);
    addRemoveTextField_->setText(tr("Add / Remove"));
    buttons->addWidget(addRemoveTextField_);
    addFileButton_ = makeSmallButton(QStringLiteral("+"), QStringLiteral("addFileButton"), tr("Add rule file"), titleBox_);
    buttons->addWidget(addFileButton_);
    removeFileButton_ =
        makeSmallButton(QStringLiteral("−"), QStringLiteral("removeFileButton"), tr("Remove rule file"), titleBox_);
    buttons->addWidget(removeFileButton_);
    buttons->addStretch(1);
    filesCountTextField_ = makeLabel(QStringLiteral("filesCountTextField"), bold, titleBox_);
    filesCountTextField_->setAccessibleName(tr("Rule file count"));
    buttons->addWidget(filesCountTextField_);
    titleColumn->addLayout(buttons);
    errorTextField_ = makeLabel(QStringLiteral("errorTextField"), bold, titleBox_);
    errorTextField_->setAccessibleName(tr("Rule file error"));
    setTextColour(errorTextField_, themeColor(&Theme::errorTextColor));
    errorTextField_->setWordWrap(true);
    errorTextField_->setTextInteractionFlags(Qt::TextSelectableByMouse);
    errorTextField_->hide();
    titleColumn->addWidget(errorTextField_);
    layout->addWidget(titleBox_);

    secondBox_ = new ColorBox(themeColor(&Theme::secondBoxColor), this);
    secondBox_->setObjectName(QStringLiteral("secondBox"));
    auto* second = new QVBoxLayout(secondBox_);
    second->setContentsMargins(0, 0, 0, 0);
    filesTableView_ = new RecordListView(new RuleFileDelegate(fileRowHeight), secondBox_);
    // The model is parented to the view, so it is deleted along with the view.
    files_ = new RuleFilesModel(filesTableView_);
    filesTableView_->setModel(files_);
    filesTableView_->setObjectName(QStringLiteral("filesTableView"));
    filesTableView_->setAccessibleName(tr("Rule files"));
    second->addWidget(filesTableView_);
    layout->addWidget(secondBox_, 1);

    errorTimer_.setSingleShot(true);
    // The error field is the connection's context object, so the connection ends if the label is
    // destroyed first.
    connect(&errorTimer_, &QTimer::timeout, errorTextField_, [this] {
        errorTextField_->clear();
        errorTextField_->hide();
    });
    connect(addFileButton_, &FlatButton::clicked, this, &RuleFilesPane::addFileButtonClick);
    connect(removeFileButton_, &FlatButton::clicked, this, &RuleFilesPane::removeFileButtonClick);
    connect(filesTableView_, &RecordListView::rowChosen, this, &RuleFilesPane::fileSelected);
    // Kept as a plain count; refuseWhileScanning only asks whether it is zero.
    connect(&events, &CoreEvents::activeScanCountChanged, this, [this](qint64 count) { activeScanCount_ = count; });
    connect(&events, &CoreEvents::ruleFilesChanged, this, &RuleFilesPane::filesUpdated);

    // A pane made while a scan runs, or after files were loaded, starts from the models' state.
    activeScanCount_ = scans.activeScanCount();
    refresh();
}

RuleFilesPane::~RuleFilesPane() = default;

QFileDialog* RuleFilesPane::fileDialog() const { return fileDialog_.data(); }

void RuleFilesPane::refresh() {
    // A copy of the model's list; its size is taken before the vector is moved into the list model
    // below.
    std::vector<YaraFile> files = rules_.ruleFiles();
    const size_t count = files.size();
    // The selection stays with the file the user chose, wherever it now sits; a file that is gone
    // takes the selection with it, so that a later remove never hits a file nobody selected.
    std::optional<int> selected;
    if (currentPath_) {
        // There is no break, so if two entries share the path, the later row wins.
        for (size_t row = 0; row < files.size(); ++row)
            if (files[row].filepath == *currentPath_) selected = static_cast<int>(row);
    }
    // The reset drops the view's selection, which is why the chosen row is selected again after
    // it.
    files_->setFiles(std::move(files));
    current_index = selected;
    // A file no longer listed clears both the row and the path, so a later remove asks for a
    // selection instead.
    if (!selected) currentPath_.reset();
    if (selected) filesTableView_->selectRowQuietly(*selected);
    // For example, three files give "3 Rule Files".
    filesCountTextField_->setText(tr("%1 Rule Files").arg(count));
}

void RuleFilesPane::filesUpdated(const QString& error) {
    showError(error);
    refresh();
}

void RuleFilesPane::fileSelected(int row) {
    const std::vector<YaraFile>& files = files_->files();
    // Rows are checked against the current snapshot; an out-of-range row leaves the earlier
    // selection as it was.
    if (row < 0 || static_cast<size_t>(row) >= files.size()) return;
    current_index = row;
    currentPath_ = files[static_cast<size_t>(row)].filepath;
    TW_LOG_INFO("Current Index " + std::to_string(row));
}

bool RuleFilesPane::refuseWhileScanning(const QString& refusal) {
    // Any nonzero count refuses, including the one read from the scan history at construction.
    if (activeScanCount_ == 0) return false;
    showError(refusal);
    return true;
}

void RuleFilesPane::addFileButtonClick() {
    if (refuseWhileScanning(tr("Cannot add a file while a scan is running"))) return;
    // A second click while the chooser is open brings that chooser forward instead of opening
    // another; fileDialog_ turns null once the dialog deletes itself on close.
    if (fileDialog_) {
        fileDialog_->raise();
        fileDialog_->activateWindow();
        return;
    }
    auto* dialog = new QFileDialog(window(), tr("Select file"));
    dialog->setObjectName(QStringLiteral("addRuleFileDialog"));
    dialog->setFileMode(QFileDialog::ExistingFile);
    dialog->setAcceptMode(QFileDialog::AcceptOpen);
    dialog->setNameFilters({tr("YARA rules (*.yar *.yara)"), tr("All files (*)")});
    dialog->setLabelText(QFileDialog::Accept, tr("Select file"));
    // Window-modal and shown with open(), so this method returns at once and the choice arrives
    // later through the accepted signal.
    dialog->setWindowModality(Qt::WindowModal);
    dialog->setAttribute(Qt::WA_DeleteOnClose);
    fileDialog_ = dialog;
    connect(dialog, &QFileDialog::accepted, this, [this, dialog] {
        const QStringList chosen = dialog->selectedFiles();
        // An accept with no file, or with an empty name, is logged and ignored.
        if (chosen.isEmpty() || chosen.first().isEmpty()) {
            TW_LOG_INFO("nothing chosen");
            return;
        }
        TW_LOG_INFO("file selected:" + chosen.first().toStdString());
        fileChosen(chosen.first());
    });
    dialog->open();
}

void RuleFilesPane::fileChosen(const QString& path) { addRuleFile(path); }

void RuleFilesPane::addRuleFile(const QString& path) {
    // Asked again here: a scan may have started while the chooser was open.
    if (refuseWhileScanning(tr("Cannot add a file while a scan is running"))) return;
    // Only queued here; the list shown changes on the next ruleFilesChanged event, when refresh
    // runs.
    rules_.queueAddRuleFile(path.toStdString(), false);
}

void RuleFilesPane::removeFileButtonClick() {
    // Reads the model's current list rather than the shown snapshot and checks the stored row
    // against it, so the path removed is the one at that row now.
    const std::vector<YaraFile> files = rules_.ruleFiles();
    std::optional<std::string> path;
    if (current_index && *current_index >= 0 && static_cast<size_t>(*current_index) < files.size())
        path = files[static_cast<size_t>(*current_index)].filepath;
    // The selection is checked before the scan count, so with nothing selected the user sees the
    // selection message even while a scan runs.
    if (!path) {
        showError(tr("Select a file to remove"));
        return;
    }
    if (refuseWhileScanning(tr("Cannot remove a file while a scan is running"))) return;
    rules_.queueRemoveRuleFile(*path);
}

void RuleFilesPane::showError(const QString& text) {
    errorTextField_->setText(text);
    // An empty text hides the field; the timer below still restarts and clears it later.
    errorTextField_->setVisible(!text.isEmpty());
    TW_LOG_INFO(text.toStdString());
    // Seconds become whole milliseconds, rounded: 2.5 gives 2500 and 0.0004 gives 0.
    errorTimer_.start(static_cast<int>(std::lround(errorSeconds_ * 1000)));
}

void RuleFilesPane::dragEnterEvent(QDragEnterEvent* event) {
    // A drag is accepted only when every item is a local file; otherwise the base class decides.
    if (!droppedFiles(event->mimeData()).isEmpty()) event->acceptProposedAction();
    else QWidget::dragEnterEvent(event);
}

void RuleFilesPane::dropEvent(QDropEvent* event) {
    const QStringList paths = droppedFiles(event->mimeData());
    // Nothing usable in the drop: it goes to the base class and nothing is added.
    if (paths.isEmpty()) return QWidget::dropEvent(event);
    event->acceptProposedAction();
    // Each path goes through addRuleFile on its own, so during a scan every one of them is refused
    // and each shows the refusal.
    for (const QString& path : paths) {
        TW_LOG_INFO("file dropped:" + path.toStdString());
        addRuleFile(path);
    }
}

}  // namespace tarnwick::ui
