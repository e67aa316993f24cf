/*
 * Applies the look the scan tables share to a given view in one call. Selection is single,
 * whole-row and read-only, with no grid, frame or row numbers, and every row is exactly rowHeight.
 * The view takes the theme's base and text colours. The header is flat, not clickable and
 * left-aligned, and its colours come from a style sheet filled from theme colours.
 */
#include "ui/scanner/ScanTableStyle.h"

#include "ui/theme/ThemeValues.h"

#include <QHeaderView>
#include <QTableView>

namespace tarnwick::ui {

void styleScanTable(QTableView* table, int rowHeight) {
    table->setSelectionMode(QAbstractItemView::SingleSelection);
    table->setSelectionBehavior(QAbstractItemView::SelectRows);
    table->setEditTriggers(QAbstractItemView::NoEditTriggers);
    table->setShowGrid(false);
    table->setWordWrap(false);
    table->setFrameShape(QFrame::NoFrame);
    // Strong focus lets the table take focus by both tab and click, so arrow keys can move the
    // single row selection.
    table->setFocusPolicy(Qt::StrongFocus);
    table->setHorizontalScrollMode(QAbstractItemView::ScrollPerPixel);
    table->verticalHeader()->hide();
    // Fixed resizing, together with the same default and minimum size, keeps users and contents
    // from changing any row's height.
    table->verticalHeader()->setSectionResizeMode(QHeaderView::Fixed);
    table->verticalHeader()->setDefaultSectionSize(rowHeight);
    table->verticalHeader()->setMinimumSectionSize(rowHeight);

    // The palette is copied, changed in two roles and set back, so every other role keeps the
    // table's current value.
    QPalette colours = table->palette();
    colours.setColor(QPalette::Base, themeColor(&Theme::secondBoxColor));
    colours.setColor(QPalette::Text, themeColor(&Theme::defaultTextColor));
    table->setPalette(colours);

    QHeaderView* header = table->horizontalHeader();
    header->setHighlightSections(false);
    header->setSectionsClickable(false);
    header->setFont(themeFont(&Theme::defaultLabelTextFont));
    header->setDefaultAlignment(Qt::AlignLeft | Qt::AlignVCenter);
    header->setFixedHeight(24);
    // The placeholders take, in order, the header background, the header text colour and the
    // colour of the one-pixel rule under the header, each as a colour name.
    header->setStyleSheet(QStringLiteral("QHeaderView::section { background: %1; color: %2; border: none;"
                                         " border-bottom: 1px solid %3; padding: 0 8px; }")
                              .arg(themeColor(&Theme::topBoxColor).name(), themeColor(&Theme::defaultLabelTextColor).name(),
                                   themeColor(&Theme::secondaryTitleBoxColor).name()));
}

}  // namespace tarnwick::ui
