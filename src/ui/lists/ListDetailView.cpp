/*
 * Builds the detail pane as a vertical stack. At the top is a title box with a selectable title.
 * Below it, a second box holds the hint, a grid of label and value rows, and an optional note.
 * When asked, the stack ends with an installed-items title row with a count and a source line;
 * placeInstalledTable later adds the table under them. showTitle shows the entry parts and hides
 * the hint, while clearValues empties them and brings the hint back. The value rows are made once,
 * in the order of the field names given, and showValue finds them by that position.
 */
#include "ui/lists/ListDetailView.h"

#include "ui/theme/ElidedLabel.h"
#include "ui/theme/PaintedContainers.h"
#include "ui/theme/ThemeValues.h"

#include <QGridLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QVBoxLayout>

namespace tarnwick::ui {
namespace {

// A label whose text the user can select and copy, by mouse or keyboard. It never makes its pane
// wider: a long value wraps where it can and is cut where it cannot.
QLabel* selectableLabel(const QString& outlet, const QFont& font, QWidget* parent) {
    auto* label = new QLabel(parent);
    label->setObjectName(outlet);
    label->setFont(font);
    label->setTextFormat(Qt::PlainText);
    // Selection only, with no editing; the I-beam cursor shows that the text can be selected.
    label->setTextInteractionFlags(Qt::TextSelectableByMouse | Qt::TextSelectableByKeyboard);
    label->setCursor(Qt::IBeamCursor);
    label->setWordWrap(true);
    // Ignored horizontal policy: the label's text width never widens the layout.
    label->setSizePolicy(QSizePolicy::Ignored, QSizePolicy::Preferred);
    // Keeps an empty label one line tall, so an empty value still takes its row's height.
    label->setMinimumHeight(QFontMetrics(font).height());
    return label;
}

// A static text in the label colour.
QLabel* labelText(const QString& text, const QString& outlet, const QFont& font, QWidget* parent) {
    auto* label = new QLabel(text, parent);
    label->setObjectName(outlet);
    label->setFont(font);
    label->setTextFormat(Qt::PlainText);
    setTextColour(label, themeColor(&Theme::defaultLabelTextColor));
    return label;
}

}  // namespace

ListDetailView::ListDetailView(const ListTexts& texts, const std::vector<DetailFieldNames>& fields,
                               bool withInstalledTable, QWidget* parent)
    : QWidget(parent) {
    layout_ = new QVBoxLayout(this);
    layout_->setContentsMargins(0, 0, 0, 0);
    layout_->setSpacing(0);
    setTextColour(this, themeColor(&Theme::defaultTextColor));

    titleBox_ = new ColorBox(themeColor(&Theme::titleBoxColor), this);
    titleBox_->setObjectName(QStringLiteral("titleBox"));
    auto* title = new QHBoxLayout(titleBox_);
    title->setContentsMargins(20, 14, 20, 8);
    titleTextField_ = selectableLabel(QStringLiteral("titleTextField"), themeFont(&Theme::defaultTitlePrimaryFont),
                                      titleBox_);
    title->addWidget(titleTextField_);
    layout_->addWidget(titleBox_);

    secondBox_ = new ColorBox(themeColor(&Theme::secondBoxColor), this);
    secondBox_->setObjectName(QStringLiteral("secondBox"));
    auto* second = new QVBoxLayout(secondBox_);
    second->setContentsMargins(20, 4, 20, 16);
    second->setSpacing(10);
    const QFont labelFont = themeFont(&Theme::defaultLabelTextFont);
    const QFont valueFont = themeFont(&Theme::defaultTextFont);

    hintTextField_ = labelText(texts.emptyHint, QStringLiteral("hintTextField"), valueFont, secondBox_);
    hintTextField_->setWordWrap(true);
    second->addWidget(hintTextField_);

    valuesView_ = new QWidget(secondBox_);
    auto* grid = new QGridLayout(valuesView_);
    grid->setContentsMargins(0, 0, 0, 0);
    grid->setHorizontalSpacing(16);
    grid->setVerticalSpacing(8);
    // Only the value column takes extra width; labels keep their natural width.
    grid->setColumnStretch(1, 1);
    for (size_t i = 0; i < fields.size(); ++i) {
        QLabel* label = labelText(fields[i].label, fields[i].labelOutlet, labelFont, valuesView_);
        // Top-aligned, so a label stays level with the first line of a value that wraps.
        label->setAlignment(Qt::AlignLeft | Qt::AlignTop);
        QLabel* value = selectableLabel(fields[i].outlet, valueFont, valuesView_);
        value->setAccessibleDescription(fields[i].label);
        // The label's mnemonic moves focus to its value, and the description lets assistive tools
        // name the value.
        label->setBuddy(value);
        grid->addWidget(label, static_cast<int>(i), 0);
        grid->addWidget(value, static_cast<int>(i), 1);
        labels_.push_back(label);
        values_.push_back(value);
    }
    second->addWidget(valuesView_);
    // The note label exists only when there is note text; noteTextField_ stays null otherwise, and
    // showEntryParts checks it.
    if (!texts.detailNote.isEmpty()) {
        noteTextField_ = labelText(texts.detailNote, QStringLiteral("noteTextField"), valueFont, secondBox_);
        noteTextField_->setWordWrap(true);
        second->addWidget(noteTextField_);
    }
    layout_->addWidget(secondBox_);
    // Starts with nothing chosen: the hint is visible, and the title, values and note are hidden.
    showEntryParts(false);

    // Without the installed table, the constructor ends here. installedCountTextField_ and
    // installedSourceTextField_ stay null, so showInstalledCount and showInstalledSource do
    // nothing.
    if (!withInstalledTable) {
        // Nothing below: the second box runs to the bottom, its content at the top.
        second->addStretch(1);
        layout_->setStretchFactor(secondBox_, 1);
        return;
    }
    auto* installedBox = new ColorBox(themeColor(&Theme::secondaryTitleBoxColor), this);
    installedBox->setObjectName(QStringLiteral("installedTitleBox"));
    auto* installedRow = new QHBoxLayout(installedBox);
    installedRow->setContentsMargins(20, 8, 20, 8);
    auto* installedTitleTextField = new QLabel(texts.installedName, installedBox);
    installedTitleTextField->setObjectName(QStringLiteral("installedTitleTextField"));
    installedTitleTextField->setFont(themeFont(&Theme::defaultTitleSecondaryFont));
    // The stretch pushes the count label to the right edge of the row.
    installedRow->addWidget(installedTitleTextField, 1);
    installedCountTextField_ = new QLabel(installedBox);
    installedCountTextField_->setObjectName(QStringLiteral("installedCountTextField"));
    installedCountTextField_->setFont(themeFont(&Theme::defaultBoldTextFont));
    installedRow->addWidget(installedCountTextField_);
    layout_->addWidget(installedBox);

    // Where the items come from, once, in the label colour; a long path is cut in its middle.
    installedSourceTextField_ = new ElidedLabel(QString(), this, Qt::ElideMiddle);
    installedSourceTextField_->setObjectName(QStringLiteral("installedSourceTextField"));
    installedSourceTextField_->setFont(valueFont);
    installedSourceTextField_->setContentsMargins(20, 6, 20, 6);
    setTextColour(installedSourceTextField_, themeColor(&Theme::defaultLabelTextColor));
    // Stays hidden until showInstalledSource is given non-empty text.
    installedSourceTextField_->hide();
    layout_->addWidget(installedSourceTextField_);
}

void ListDetailView::showInstalledSource(const QString& source) {
    if (!installedSourceTextField_) return;
    installedSourceTextField_->setText(source);
    installedSourceTextField_->setVisible(!source.isEmpty());
}

void ListDetailView::showEntryParts(bool shown) {
    titleTextField_->setVisible(shown);
    hintTextField_->setVisible(!shown);
    // With no fields the grid stays hidden even while an entry is shown.
    valuesView_->setVisible(shown && !values_.empty());
    if (noteTextField_) noteTextField_->setVisible(shown);
}

void ListDetailView::showTitle(const QString& title) {
    titleTextField_->setText(title);
    showEntryParts(true);
}

// at() throws std::out_of_range for a field beyond the rows made in the constructor.
void ListDetailView::showValue(size_t field, const QString& value) { values_.at(field)->setText(value); }

void ListDetailView::clearValues() {
    titleTextField_->clear();
    for (QLabel* value : values_) value->clear();
    showEntryParts(false);
}

// Added after the source line, with stretch 1, so the table sits last and takes the remaining
// height.
void ListDetailView::placeInstalledTable(QWidget* table) { layout_->addWidget(table, 1); }

void ListDetailView::showInstalledCount(size_t count) {
    if (installedCountTextField_) installedCountTextField_->setText(QString::number(count));
}

}  // namespace tarnwick::ui
