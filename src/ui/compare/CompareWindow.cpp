/*
 * Builds and runs the release-comparison window. Each field lists the Mac's installed bundle, when
 * present, and the kept releases newest first; each entry's data holds its folder path, and typed
 * or chosen text stands in for it. compare reads the two folders named by folderOf, hands the work
 * to BackgroundQueue, and posts the Outcome back to the GUI thread. There, only the latest
 * comparison's answer fills the model. A sort proxy sits between the model and the table, so
 * showChosenChange maps the current row back to the model before asking for a rule's diff.
 */
#include "ui/compare/CompareWindow.h"

#include "diff/ReleaseDiff.h"
#include "diff/XProtectRelease.h"
#include "mac/MacPaths.h"
#include "platform/BackgroundQueue.h"
#include "ui/compare/ReleaseChangesModel.h"
#include "update/ForcedUpdate.h"
#include "yara/RuleConverter.h"

#include <QApplication>
#include <QComboBox>
#include <QFileDialog>
#include <QFontDatabase>
#include <QGridLayout>
#include <QHeaderView>
#include <QLabel>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QPointer>
#include <QPushButton>
#include <QSortFilterProxyModel>
#include <QSplitter>
#include <QTableView>
#include <QVBoxLayout>

#include <algorithm>
#include <filesystem>
#include <memory>

namespace tarnwick::ui {
namespace {

namespace fs = std::filesystem;

// The kept releases, newest version first: releases/VERSION/XProtect.bundle.
std::vector<fs::path> keptReleases() {
    // Each found bundle is paired with its version so the pairs can be sorted newest first.
    std::vector<std::pair<long long, fs::path>> found;
    // With an error code, a missing or unreadable releases folder gives an empty list rather than
    // an exception.
    std::error_code ec;
    for (const auto& entry : fs::directory_iterator(releasesFolder(), ec)) {
        const std::string name = entry.path().filename().string();
        if (name.empty() || name.front() == '.') continue;
        const fs::path bundle = entry.path() / "XProtect.bundle";
        if (!fs::is_directory(bundle, ec)) continue;
        // A folder name that stoll cannot read keeps -1 and so sorts after every numbered one. For
        // example, "123", "99" and "old" come out in the order 123, 99, old.
        long long version = -1;
        try {
            version = std::stoll(name);
        } catch (...) {
        }
        found.emplace_back(version, bundle);
    }
    std::sort(found.begin(), found.end(), [](const auto& a, const auto& b) { return a.first > b.first; });
    std::vector<fs::path> bundles;
    for (auto& [version, bundle] : found) bundles.push_back(std::move(bundle));
    return bundles;
}

// Either changes and summary are filled, or only error is; a null changes pointer leaves the table
// empty.
struct Outcome {
    std::shared_ptr<const std::vector<ReleaseChange>> changes;
    QString summary;
    QString error;
};

// Runs on the background thread and touches no widget. It stops at the first failure and names
// which side failed.
Outcome readAndCompare(const fs::path& before, const fs::path& after) {
    const std::optional<std::string> converter = shippedConverterPath();
    if (!converter) return {nullptr, {}, CompareWindow::tr("The rule converter is missing from this installation.")};
    const ReleaseReading old = readRelease(before, *converter);
    if (!old.release) return {nullptr, {}, CompareWindow::tr("The first release cannot be read: %1").arg(QString::fromStdString(old.error))};
    const ReleaseReading now = readRelease(after, *converter);
    if (!now.release) return {nullptr, {}, CompareWindow::tr("The second release cannot be read: %1").arg(QString::fromStdString(now.error))};
    // Made const and shared, so the one result can pass from the background thread to the GUI
    // thread and into the model without copying the rows.
    auto changes = std::make_shared<const std::vector<ReleaseChange>>(releaseChanges(compareReleases(*old.release, *now.release)));
    const QString versions =
        CompareWindow::tr("XProtect %1 → %2").arg(old.release->meta.version).arg(now.release->meta.version);
    // For example, 0 changes gives "XProtect A → B: no differences.", 1 gives "1 change." and 7
    // gives "7 changes.".
    const QString summary = changes->empty()      ? CompareWindow::tr("%1: no differences.").arg(versions)
                            : changes->size() == 1 ? CompareWindow::tr("%1: 1 change.").arg(versions)
                                                   : CompareWindow::tr("%1: %2 changes.").arg(versions).arg(changes->size());
    return {std::move(changes), summary, {}};
}

}  // namespace

CompareWindow::CompareWindow(QWidget* parent) : QWidget(parent, Qt::Window) {
    setObjectName(QStringLiteral("compareWindow"));
    setAccessibleName(tr("Compare releases"));
    setWindowTitle(tr("Compare Releases"));
    setAttribute(Qt::WA_DeleteOnClose);
    resize(900, 640);

    auto* column = new QVBoxLayout(this);
    auto* fields = new QGridLayout();
    // Each row holds a label, an editable combo box and a Choose… button. The label is the combo's
    // buddy, so its & mnemonic focuses the field.
    const auto addField = [&](int row, const QString& label, const QString& objectName, const QString& accessible) {
        auto* name = new QLabel(label, this);
        auto* field = new QComboBox(this);
        field->setObjectName(objectName);
        field->setAccessibleName(accessible);
        field->setEditable(true);
        // NoInsert keeps typed text out of the item list, so folderOf can tell a listed entry from
        // typed text.
        field->setInsertPolicy(QComboBox::NoInsert);
        field->setSizeAdjustPolicy(QComboBox::AdjustToMinimumContentsLengthWithIcon);
        field->setMinimumContentsLength(30);
        name->setBuddy(field);
        auto* choose = new QPushButton(tr("Choose…"), this);
        choose->setObjectName(objectName + QStringLiteral("Choose"));
        choose->setAccessibleName(tr("Choose the %1 folder").arg(accessible.toLower()));
        connect(choose, &QPushButton::clicked, this, [this, field] { chooseFolder(field); });
        fields->addWidget(name, row, 0);
        fields->addWidget(field, row, 1);
        fields->addWidget(choose, row, 2);
        fillChoices(field);
        return field;
    };
    before_ = addField(0, tr("&Before:"), QStringLiteral("beforeReleaseField"), tr("Before"));
    after_ = addField(1, tr("&After:"), QStringLiteral("afterReleaseField"), tr("After"));
    fields->setColumnStretch(1, 1);
    compareButton_ = new QPushButton(tr("&Compare"), this);
    compareButton_->setObjectName(QStringLiteral("compareButton"));
    compareButton_->setAccessibleName(tr("Compare"));
    compareButton_->setDefault(true);
    // The button spans both field rows in the fourth column.
    fields->addWidget(compareButton_, 0, 3, 2, 1);
    column->addLayout(fields);

    status_ = new QLabel(this);
    status_->setObjectName(QStringLiteral("compareStatusLabel"));
    status_->setWordWrap(true);
    status_->setTextInteractionFlags(Qt::TextSelectableByMouse);
    column->addWidget(status_);

    auto* split = new QSplitter(Qt::Vertical, this);
    model_ = new ReleaseChangesModel(this);
    sorted_ = new QSortFilterProxyModel(this);
    sorted_->setSourceModel(model_);
    sorted_->setSortCaseSensitivity(Qt::CaseInsensitive);
    table_ = new QTableView(split);
    table_->setObjectName(QStringLiteral("changesTable"));
    table_->setAccessibleName(tr("Changes"));
    table_->setModel(sorted_);
    table_->setSelectionBehavior(QAbstractItemView::SelectRows);
    table_->setSelectionMode(QAbstractItemView::SingleSelection);
    table_->setSortingEnabled(true);
    // A column of -1 leaves the proxy unsorted, showing rows in releaseChanges order.
    table_->sortByColumn(-1, Qt::AscendingOrder);  // the comparison's own order until a header is clicked
    table_->verticalHeader()->hide();
    table_->horizontalHeader()->setStretchLastSection(true);
    table_->setColumnWidth(ReleaseChangesModel::KindColumn, 130);
    table_->setColumnWidth(ReleaseChangesModel::ChangeColumn, 90);
    table_->setColumnWidth(ReleaseChangesModel::NameColumn, 300);
    table_->setEditTriggers(QAbstractItemView::NoEditTriggers);
    diff_ = new QPlainTextEdit(split);
    diff_->setObjectName(QStringLiteral("ruleChangesView"));
    diff_->setAccessibleName(tr("Rule changes"));
    diff_->setReadOnly(true);
    diff_->setLineWrapMode(QPlainTextEdit::NoWrap);
    diff_->setFont(QFontDatabase::systemFont(QFontDatabase::FixedFont));
    diff_->setPlaceholderText(tr("Choose a rule to see how its text changed."));
    split->addWidget(table_);
    split->addWidget(diff_);
    split->setStretchFactor(0, 3);
    split->setStretchFactor(1, 2);
    column->addWidget(split, 1);

    connect(compareButton_, &QPushButton::clicked, this, &CompareWindow::compare);
    // This connect must come after setModel, which gives the table a new selection model.
    connect(table_->selectionModel(), &QItemSelectionModel::currentRowChanged, this, &CompareWindow::showChosenChange);
}

// The window deletes itself on close, so the caller must not keep the returned pointer past that.
// The comparison starts at once only when both fields hold text.
CompareWindow* CompareWindow::open(const QString& before, const QString& after, QWidget* parent) {
    auto* window = new CompareWindow(parent);
    window->setReleases(before, after);
    window->show();
    window->raise();
    window->activateWindow();
    if (!window->before_->currentText().isEmpty() && !window->after_->currentText().isEmpty()) window->compare();
    return window;
}

// Each item's text is a readable label, and its data is the bare folder path that findData and
// folderOf use.
void CompareWindow::fillChoices(QComboBox* field) {
    field->clear();
    const fs::path installed = macpaths::xprotectBundlePath();
    std::error_code ec;
    if (fs::is_directory(installed, ec))
        field->addItem(tr("This Mac's XProtect (%1)").arg(QString::fromStdString(installed.string())),
                       QString::fromStdString(installed.string()));
    for (const fs::path& kept : keptReleases())
        field->addItem(tr("Kept release %1 (%2)")
                           .arg(QString::fromStdString(kept.parent_path().filename().string()),
                                QString::fromStdString(kept.string())),
                       QString::fromStdString(kept.string()));
}

// A folder already listed is selected by its path; any other folder is put in as edit text.
void CompareWindow::setReleases(const QString& before, const QString& after) {
    const auto set = [](QComboBox* field, const QString& folder) {
        if (folder.isEmpty()) return;
        const int known = field->findData(folder);
        if (known >= 0)
            field->setCurrentIndex(known);
        else
            field->setEditText(folder);
    };
    set(before_, before);
    set(after_, after);
    // With no second choice given, the newest kept release goes after the Mac's own bundle.
    if (after.isEmpty() && after_->count() > 1 && after_->currentIndex() == 0) after_->setCurrentIndex(1);
}

void CompareWindow::chooseFolder(QComboBox* field) {
    const QString folder = QFileDialog::getExistingDirectory(this, tr("Choose an XProtect bundle or a Mac's root"));
    if (!folder.isEmpty()) field->setEditText(folder);
}

// The folder a field names: its entry's folder while the text is the entry's, else the typed text.
static QString folderOf(const QComboBox* field) {
    const int index = field->currentIndex();
    if (index >= 0 && field->itemText(index) == field->currentText()) return field->itemData(index).toString();
    return field->currentText().trimmed();
}

// Empty fields are refused at once, but compared is still emitted, so anyone waiting always hears
// back.
void CompareWindow::compare() {
    const QString before = folderOf(before_);
    const QString after = folderOf(after_);
    if (before.isEmpty() || after.isEmpty()) {
        status_->setText(tr("Name two releases to compare."));
        emit compared();
        return;
    }
    // Each run gets a new number starting at 1, and pending_ holds it. A reply whose number no
    // longer matches pending_ is dropped, so only the latest run shows.
    pending_ = ++comparisons_;
    compareButton_->setEnabled(false);
    status_->setText(tr("Reading both releases…"));
    // The window deletes itself on close, so the QPointer turns null if it is gone before the
    // reply arrives, and the reply is then ignored.
    QPointer<CompareWindow> self(this);
    const uint64_t which = pending_;
    // The folders are captured as std::string copies, so the background task holds no widget or
    // QString shared with the GUI.
    BackgroundQueue::async([self, which, before = before.toStdString(), after = after.toStdString()] {
        auto outcome = std::make_shared<Outcome>(readAndCompare(before, after));
        // Posting to qApp with a queued connection runs the reply on the application's thread,
        // where widgets may be touched.
        QMetaObject::invokeMethod(
            qApp,
            [self, which, outcome] {
                if (!self || self->pending_ != which) return;
                self->pending_ = 0;
                self->compareButton_->setEnabled(true);
                // The old rule diff is cleared before the model is reset, so no diff from the
                // previous comparison stays shown.
                self->diff_->clear();
                self->model_->setChanges(outcome->changes);
                self->status_->setText(outcome->error.isEmpty() ? outcome->summary : outcome->error);
                // The first row is selected so a change is chosen straight after the list appears.
                if (self->model_->rowCount() > 0) self->table_->selectRow(0);
                emit self->compared();
            },
            Qt::QueuedConnection);
    });
}

// The view's row is mapped through the proxy, since sorting makes it differ from the model's row.
// Only rule rows have a diff, so any other row, or no row, clears the view.
void CompareWindow::showChosenChange() {
    const QModelIndex current = sorted_->mapToSource(table_->currentIndex());
    const ReleaseChange* change = current.isValid() ? model_->change(current.row()) : nullptr;
    if (!change || change->kind != ReleaseChange::Kind::rule) {
        diff_->clear();
        return;
    }
    diff_->setPlainText(model_->data(model_->index(current.row(), 0), ReleaseChangesModel::DiffRole).toString());
}

}  // namespace tarnwick::ui
