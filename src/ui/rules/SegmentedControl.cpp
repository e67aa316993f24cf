/*
 * Builds a row of checkable push buttons in one exclusive `QButtonGroup`, so checking one unchecks
 * the others. Each button's id in the group is its position in the title list. Those ids are what
 * `selectedSegment` returns, what `setSelectedSegment` and `segment` look up, and what the group's
 * `idClicked` passes on as `selectedSegmentChanged`. Because that signal comes from clicks,
 * selecting a segment in code does not emit it.
 */
#include "ui/rules/SegmentedControl.h"

#include "ui/theme/ThemeValues.h"

#include <QButtonGroup>
#include <QHBoxLayout>
#include <QPushButton>

namespace tarnwick::ui {

SegmentedControl::SegmentedControl(const QStringList& titles, QWidget* parent)
    : QWidget(parent), group_(new QButtonGroup(this)) {
    group_->setExclusive(true);
    auto* layout = new QHBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(0);
    // The colours are read from the theme once, when the control is built, and are baked into each
    // button's style sheet.
    const QString border = themeColor(&Theme::dividerColor).name();
    const QString on = themeColor(&Theme::dividerColor).name();
    const QString off = themeColor(&Theme::secondBoxColor).name();
    const QString text = themeColor(&Theme::defaultTextColor).name();
    for (int i = 0; i < titles.size(); ++i) {
        auto* button = new QPushButton(titles[i], this);
        button->setObjectName(QStringLiteral("segment%1").arg(i));
        button->setAccessibleName(titles[i]);
        button->setCheckable(true);
        button->setFont(themeFont(&Theme::defaultBoldTextFont));
        button->setCursor(Qt::PointingHandCursor);
        // Joined segments: only the outer corners are round, the inner edges share one line.
        const bool first = i == 0;
        const bool last = i == titles.size() - 1;
        button->setStyleSheet(
            QStringLiteral("QPushButton { border: 1px solid %1; %2 background: %3; color: %4; padding: 2px 12px;"
                           " border-top-left-radius: %5px; border-bottom-left-radius: %5px;"
                           " border-top-right-radius: %6px; border-bottom-right-radius: %6px; }"
                           " QPushButton:checked { background: %7; color: white; }")
                .arg(border, first ? QString() : QStringLiteral("border-left: none;"), off, text,
                     QString::number(first ? 4 : 0), QString::number(last ? 4 : 0), on));
        group_->addButton(button, i);
        layout->addWidget(button);
    }
    // Starting with the first segment checked means a control with titles always has one selected.
    // With no titles, `selectedSegment` returns the group's -1.
    if (!titles.isEmpty()) group_->button(0)->setChecked(true);
    connect(group_, &QButtonGroup::idClicked, this, &SegmentedControl::selectedSegmentChanged);
}

int SegmentedControl::selectedSegment() const { return group_->checkedId(); }

void SegmentedControl::setSelectedSegment(int segment) {
    // An id that is not in the group finds no button, so the call does nothing.
    if (QAbstractButton* button = group_->button(segment)) button->setChecked(true);
}

// Counts the buttons in the group, which is one per title.
int SegmentedControl::segmentCount() const { return static_cast<int>(group_->buttons().size()); }

QPushButton* SegmentedControl::segment(int index) const { return qobject_cast<QPushButton*>(group_->button(index)); }

}  // namespace tarnwick::ui
