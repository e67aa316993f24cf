/*
 * Sets up a read-only table over an InstalledTableModelBase and sizes its columns to fit their
 * text. Rows are selected whole, one at a time, at a fixed height. fitColumns measures every
 * header and cell text, then caps the widths so the columns share the viewport. It runs when the
 * model is set, on each model reset and on each resize, until the user drags any column but the
 * last; that sets userSized_, which stops the fitting until setColumns clears it. Ctrl+C copies
 * the current row's cells, joined by tabs.
 */
#include "ui/lists/InstalledTableView.h"

#include "ui/lists/InstalledCellDelegate.h"
#include "ui/theme/ThemeValues.h"

#include <QApplication>
#include <QClipboard>
#include <QHeaderView>
#include <QKeyEvent>

#include <algorithm>
#include <numeric>

namespace tarnwick::ui {
namespace {

// No column is cut narrower than this to make the table fit.
constexpr int narrowestCut = 150;

// Reads the theme colours each time it is called, and uses the cell delegate's padding so header
// text and cell text start at the same inset.
QString headerStyle() {
    return QStringLiteral("QHeaderView::section { background: %1; color: %2; border: none;"
                          " border-bottom: 1px solid %3; padding: 4px %4px; }")
        .arg(themeColor(&Theme::secondBoxColor).name(), themeColor(&Theme::defaultLabelTextColor).name(),
             themeColor(&Theme::secondaryTitleBoxColor).name())
        .arg(InstalledCellDelegate::padding);
}

}  // namespace

InstalledTableView::InstalledTableView(const QString& outlet, const QString& accessibleName, QWidget* parent)
    : QTableView(parent) {
    setObjectName(outlet);
    setAccessibleName(accessibleName);
    setItemDelegate(new InstalledCellDelegate(this));
    setSelectionMode(QAbstractItemView::SingleSelection);
    setSelectionBehavior(QAbstractItemView::SelectRows);
    setEditTriggers(QAbstractItemView::NoEditTriggers);
    setShowGrid(false);
    setWordWrap(false);
    setFrameShape(QFrame::NoFrame);
    setHorizontalScrollMode(QAbstractItemView::ScrollPerPixel);
    verticalHeader()->hide();
    // A fixed default section size gives every row the delegate's rowHeight, whatever its content.
    verticalHeader()->setSectionResizeMode(QHeaderView::Fixed);
    verticalHeader()->setDefaultSectionSize(InstalledCellDelegate::rowHeight);
    QHeaderView* header = horizontalHeader();
    header->setSectionResizeMode(QHeaderView::Interactive);
    // The last column takes whatever width is left, so the sectionResized handler below does not
    // count its resizes as the user's.
    header->setStretchLastSection(true);
    header->setHighlightSections(false);
    header->setDefaultAlignment(Qt::AlignLeft | Qt::AlignVCenter);
    header->setFont(themeFont(&Theme::defaultLabelTextFont));
    header->setStyleSheet(headerStyle());
    // Resizes made while fitting_ is set come from fitColumns itself and are ignored, so only a
    // drag by the user turns automatic fitting off.
    connect(header, &QHeaderView::sectionResized, this, [this](int section, int, int) {
        // The last column follows the table's width by itself.
        if (!fitting_ && model_ && section != model_->columnCount() - 1) userSized_ = true;
    });
    QPalette colours = palette();
    colours.setColor(QPalette::Base, themeColor(&Theme::secondaryTable));
    colours.setColor(QPalette::Text, themeColor(&Theme::defaultTextColor));
    setPalette(colours);
}

// Fits once now, and again on every model reset unless the user has already sized a column.
void InstalledTableView::setTableModel(InstalledTableModelBase* model) {
    model_ = model;
    setModel(model);
    connect(model, &QAbstractItemModel::modelReset, this, [this] {
        if (!userSized_) fitColumns();
    });
    fitColumns();
}

// Clears userSized_ before the columns change, so the next resize or model reset fits the new
// columns again.
void InstalledTableView::setColumns(std::vector<InstalledColumn> columns) {
    if (!model_) return;
    userSized_ = false;
    model_->setColumns(std::move(columns));
}

void InstalledTableView::resizeEvent(QResizeEvent* event) {
    QTableView::resizeEvent(event);
    if (!userSized_) fitColumns();
}

void InstalledTableView::fitColumns() {
    if (!model_) return;
    const int columns = model_->columnCount();
    if (columns == 0) return;
    const QFontMetrics cellMetrics(themeFont(&Theme::defaultTableTextFont));
    const QFontMetrics headerMetrics(horizontalHeader()->font());
    // Leaves the delegate's padding on both sides of the text, plus 2 pixels.
    const int padding = 2 * InstalledCellDelegate::padding + 2;
    std::vector<int> natural(static_cast<size_t>(columns));
    for (int column = 0; column < columns; ++column) {
        int width = headerMetrics.horizontalAdvance(model_->headerData(column, Qt::Horizontal).toString());
        // Reads every row of every column, so the cost grows with rows times columns.
        for (int row = 0; row < model_->rowCount(); ++row)
            width = std::max(width, cellMetrics.horizontalAdvance(model_->index(row, column).data().toString()));
        natural[static_cast<size_t>(column)] = width + padding;
    }
    // The widest width that lets every column fit: narrower columns keep theirs, the rest share
    // what is left.
    int cap = *std::max_element(natural.begin(), natural.end());
    const int available = viewport()->width();
    // Example: natural widths 100, 300 and 500 in a 600-pixel viewport add up to 900. Sorted, 100
    // fits (300 ≤ 600), leaving 500 for 2 columns; 300 × 2 > 500, so the cap is 250. The widths
    // become 100, 250 and 250.
    if (std::accumulate(natural.begin(), natural.end(), 0) > available) {
        std::vector<int> sorted = natural;
        std::sort(sorted.begin(), sorted.end());
        int remaining = available;
        int left = columns;
        for (int width : sorted) {
            if (width * left > remaining) {
                cap = remaining / left;
                break;
            }
            remaining -= width;
            --left;
        }
        // With many columns the floor can make the total exceed the viewport; the table then
        // scrolls sideways, pixel by pixel.
        cap = std::max(cap, narrowestCut);
    }
    // Raised only while the widths are set, so that the sectionResized handler can tell these
    // resizes from the user's.
    fitting_ = true;
    for (int column = 0; column < columns; ++column)
        setColumnWidth(column, std::min(natural[static_cast<size_t>(column)], cap));
    fitting_ = false;
}

void InstalledTableView::keyPressEvent(QKeyEvent* event) {
    // Copy is handled only with a model and a valid current index; otherwise the key, Copy
    // included, goes to QTableView. The return keeps the base class from handling it a second
    // time.
    if (event->matches(QKeySequence::Copy) && model_ && currentIndex().isValid()) {
        QStringList cells;
        for (int column = 0; column < model_->columnCount(); ++column)
            cells << model_->index(currentIndex().row(), column).data(Qt::DisplayRole).toString();
        QApplication::clipboard()->setText(cells.join(QLatin1Char('\t')));
        return;
    }
    QTableView::keyPressEvent(event);
}

}  // namespace tarnwick::ui
