#pragma once
// The look the scans and matches tables share: whole-row single selection, fixed row height, no
// grid or row numbers, the theme's background, and a flat header in the theme's label font.
class QTableView;

namespace tarnwick::ui {

void styleScanTable(QTableView* table, int rowHeight);

}  // namespace tarnwick::ui
