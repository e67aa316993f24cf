/*
 * Builds the list pane's fixed widgets. At the top is a box with an elided title and a count
 * button, and below it a second box holds the search field. When the texts name an installed set,
 * it also builds a legend that shows the installed marker. The list itself comes later through
 * placeTable, which adds it under the search box and then appends the legend, so the legend ends
 * up last. showCount sets the button's title, which starts at 0.
 */
#include "ui/lists/ListLeftView.h"

#include "ui/theme/ElidedLabel.h"
#include "ui/theme/FlatButton.h"
#include "ui/theme/PaintedContainers.h"
#include "ui/theme/ThemeValues.h"

#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPainter>
#include <QPixmap>
#include <QVBoxLayout>

namespace tarnwick::ui {
namespace {

// The installed marker as the list draws it, beside its meaning.
QWidget* makeLegend(QWidget* parent) {
    auto* legend = new ColorBox(themeColor(&Theme::secondBoxColor), parent);
    legend->setObjectName(QStringLiteral("installedLegend"));
    auto* row = new QHBoxLayout(legend);
    row->setContentsMargins(10, 6, 10, 6);
    row->setSpacing(6);
    // The dot is 8 logical pixels; the pixmap is scaled by the device pixel ratio so it stays
    // sharp. For example, a ratio of 2 gives a 16 × 16 pixmap shown at 8 × 8.
    constexpr int size = 8;
    const qreal ratio = legend->devicePixelRatioF();
    QPixmap dot(QSize(size, size) * ratio);
    dot.setDevicePixelRatio(ratio);
    dot.fill(Qt::transparent);
    QPainter painter(&dot);
    painter.setRenderHint(QPainter::Antialiasing);
    painter.setPen(Qt::NoPen);
    painter.setBrush(themeColor(&Theme::secondaryRowSelectionLeftBoxColor));
    painter.drawEllipse(QRectF(0, 0, size, size));
    // Painting is ended before the pixmap is given to the label.
    painter.end();
    auto* marker = new QLabel(legend);
    marker->setPixmap(dot);
    row->addWidget(marker);
    auto* text = new ElidedLabel(ListLeftView::tr("Installed on this Mac"), legend);
    text->setObjectName(QStringLiteral("installedLegendTextField"));
    text->setFont(themeFont(&Theme::defaultTableCellSecondaryFont));
    setTextColour(text, themeColor(&Theme::defaultLabelTextColor));
    row->addWidget(text, 1);
    return legend;
}

}  // namespace

ListLeftView::ListLeftView(const ListTexts& texts, QWidget* parent) : QWidget(parent) {
    layout_ = new QVBoxLayout(this);
    layout_->setContentsMargins(0, 0, 0, 0);
    layout_->setSpacing(0);

    const auto [topBox, top] = makeTopBox(this, 8);
    topBox_ = topBox;
    titleTextField_ = new ElidedLabel(texts.title, topBox_);
    titleTextField_->setObjectName(QStringLiteral("titleTextField"));
    titleTextField_->setFont(themeFont(&Theme::defaultTitlePrimaryFont));
    top->addWidget(titleTextField_, 1);

    countButton_ = new FlatButton(topBox_);
    countButton_->setObjectName(texts.countOutlet);
    countButton_->setAccessibleName(texts.countName);
    // The count button never takes keyboard focus, so tabbing skips it.
    countButton_->setFocusPolicy(Qt::NoFocus);
    countButton_->setFont(themeFont(&Theme::defaultBoldTextFont));
    // Normal and active states share each colour, so pressing the button does not change how it
    // looks.
    countButton_->setButtonColor(themeColor(&Theme::secondBoxColor));
    countButton_->setActiveButtonColor(themeColor(&Theme::secondBoxColor));
    countButton_->setBorderColor(themeColor(&Theme::secondaryTitleBoxColor));
    countButton_->setActiveBorderColor(themeColor(&Theme::secondaryTitleBoxColor));
    countButton_->setTextColor(themeColor(&Theme::defaultTextColor));
    countButton_->setActiveTextColor(themeColor(&Theme::defaultTextColor));
    countButton_->setCornerRadius(10);
    countButton_->setMinimumWidth(40);
    top->addWidget(countButton_, 0, Qt::AlignVCenter);

    secondBox_ = new ColorBox(themeColor(&Theme::secondBoxColor), this);
    secondBox_->setObjectName(QStringLiteral("secondBox"));
    auto* second = new QHBoxLayout(secondBox_);
    second->setContentsMargins(10, 8, 10, 8);
    searchField_ = new QLineEdit(secondBox_);
    searchField_->setObjectName(QStringLiteral("searchField"));
    searchField_->setAccessibleName(texts.searchName);
    searchField_->setPlaceholderText(tr("Search"));
    searchField_->setClearButtonEnabled(true);
    searchField_->setFont(themeFont(&Theme::defaultTextFont));
    second->addWidget(searchField_);

    setTextColour(this, themeColor(&Theme::defaultTextColor));

    layout_->addWidget(topBox_);
    layout_->addWidget(secondBox_);
    // Shows 0 until the first real count arrives.
    showCount(0);

    // A list that marks what is installed says what its marker means, under the list.
    if (!texts.installedName.isEmpty()) legend_ = makeLegend(this);
}

void ListLeftView::placeTable(QWidget* table) {
    layout_->addWidget(table, 1);
    if (legend_) layout_->addWidget(legend_);
}

void ListLeftView::showCount(size_t count) {
    countButton_->setText(QString::number(count));
    // Asks the layout to measure again, since the button's width can change with the number of
    // digits.
    countButton_->updateGeometry();
}

}  // namespace tarnwick::ui
