#include "ui/rules/RulesPanel.h"

#include "app/Configuration.h"
#include "platform/Log.h"
#include "ui/rulefiles/RuleFilesPane.h"
#include "ui/rules/RuleDetail.h"
#include "ui/rules/RuleList.h"
#include "ui/status/StatusStrip.h"
#include "ui/theme/RecordListView.h"
#include "ui/theme/TransparentDividerSplitView.h"

#include <QResizeEvent>
#include <QScreen>
#include <QVBoxLayout>
#include <QLineEdit>
#include <QVariantAnimation>

#include <algorithm>
#include <cmath>

namespace tarnwick::ui {
namespace {
constexpr int foldMilliseconds = 200;
constexpr int initialListWidth = 260;
}  // namespace

RulesPanel::RulesPanel(YaraModel& rules, const ScanHistory& scans, const Configuration& configuration,
                       CoreEvents& events, TarnwickModel& model, QWidget* parent)
    : QWidget(parent) {
    setObjectName(QStringLiteral("yaraSplitViewController"));
    setAccessibleName(tr("Yara rules"));
    const YaraConfiguration& sizes = configuration.yara;
    filesWidth_ = static_cast<int>(std::lround(sizes.yaraFilesMinWidth));

    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    split_ = new TransparentDividerSplitView(Qt::Horizontal, this);
    split_->setObjectName(QStringLiteral("yaraSplitView"));
    list_ = new RuleList(rules, scans, events, sizes, split_);

    // The middle: the status strip above the rule's detail.
    auto* middle = new QWidget(split_);
    middle_ = middle;
    middle->setObjectName(QStringLiteral("yaraRightViewController"));
    auto* column = new QVBoxLayout(middle);
    column->setContentsMargins(0, 0, 0, 0);
    column->setSpacing(0);
    strip_ = new StatusStrip(events, model, middle);
    // Only here is the toggle shown: it folds the rule-files pane.
    strip_->showToggleRightWithDescription(tr("Rule Files"));
    column->addWidget(strip_);
    detail_ = new RuleDetail(middle);
    detail_->setMinimumWidth(static_cast<int>(sizes.yaraDetailsMinWidth));
    column->addWidget(detail_, 1);

    files_ = new RuleFilesPane(rules, scans, events, configuration.error_msg_timeout, split_);
    files_->setFixedWidth(filesWidth_);
    split_->addWidget(list_);
    split_->addWidget(middle);
    split_->addWidget(files_);
    // Only the rule-files pane folds; a wider or narrower window changes the detail alone.
    split_->setCollapsible(0, false);
    split_->setCollapsible(1, false);
    split_->setCollapsible(2, true);
    split_->setStretchFactor(0, 0);
    split_->setStretchFactor(1, 1);
    split_->setStretchFactor(2, 0);
    split_->setSizes({initialListWidth, static_cast<int>(sizes.yaraDetailsMinWidth), filesWidth_});
    layout->addWidget(split_);
    setMinimumWidth(neededWidth(false));

    connect(list_, &RuleList::currentRuleChanged, detail_, &RuleDetail::showRule);
    connect(list_->yaraSearchField(), &QLineEdit::textChanged, this, &RulesPanel::showWhyEmpty);
    showWhyEmpty(list_->yaraSearchField()->text());
    detail_->showRule(list_->currentRule());
    connect(strip_, &StatusStrip::paneToggleRequested, this, &RulesPanel::toggleFilesPane);

    foldAnimation_ = new QVariantAnimation(this);
    foldAnimation_->setDuration(foldMilliseconds);
    foldAnimation_->setEasingCurve(QEasingCurve::InOutQuad);
    connect(foldAnimation_, &QVariantAnimation::valueChanged, this,
            [this](const QVariant& value) { setFilesWidth(value.toInt()); });
    connect(foldAnimation_, &QVariantAnimation::finished, this, &RulesPanel::animationFinished);
}

RulesPanel::~RulesPanel() = default;

QSplitter* RulesPanel::splitView() const { return split_; }

bool RulesPanel::isAnimating() const { return foldAnimation_->state() == QAbstractAnimation::Running; }

int RulesPanel::neededWidth(bool withFiles) const {
    const auto least = [](const QWidget* widget) {
        return std::max(widget->minimumWidth(), widget->minimumSizeHint().width());
    };
    const int handles = split_->handleWidth() * (split_->count() - 1);
    return least(list_) + least(middle_) + handles + (withFiles ? filesWidth_ : 0);
}

void RulesPanel::resizeEvent(QResizeEvent* event) {
    QWidget::resizeEvent(event);
    const bool narrow = width() < neededWidth(true);
    if (narrow == narrow_) return;
    narrow_ = narrow;
    const bool folded = userFolded_ || narrow_;
    if (folded != folded_) foldTo(folded, false);
}

void RulesPanel::toggleFilesPane() {
    TW_LOG_INFO("toggle the rule files");
    if (folded_ && narrow_ && !makeRoomForFiles()) return;
    userFolded_ = !folded_;
    foldTo(userFolded_, true);
}

bool RulesPanel::makeRoomForFiles() {
    QWidget* top = window();
    if (top == this || top->isMaximized() || top->isFullScreen()) return false;
    const int missing = neededWidth(true) - width();
    const QScreen* screen = top->screen();
    if (screen && top->frameGeometry().width() + missing > screen->availableGeometry().width()) return false;
    top->resize(top->width() + missing, top->height());
    narrow_ = false;
    return true;
}

void RulesPanel::foldTo(bool folded, bool animated) {
    folded_ = folded;
    const int from = split_->sizes().value(2);
    const int to = folded_ ? 0 : filesWidth_;
    foldAnimation_->stop();
    if (!animated || !isVisible() || from == to) {
        // Nothing on screen to move: take the end state at once.
        animationFinished();
        return;
    }
    // While it moves the pane may take any width between folded and its own.
    files_->setMinimumWidth(0);
    files_->setMaximumWidth(filesWidth_);
    foldAnimation_->setStartValue(from);
    foldAnimation_->setEndValue(to);
    foldAnimation_->start();
}

void RulesPanel::setFilesWidth(int width) {
    const QList<int> now = split_->sizes();
    const int space = std::max(0, split_->width() - split_->handleWidth() * (split_->count() - 1));
    const int list = now.value(0);
    split_->setSizes({list, std::max(0, space - list - width), width});
}

void RulesPanel::animationFinished() {
    files_->setFixedWidth(filesWidth_);
    // A folded pane is collapsed in the splitter, so its fixed width does not bring it back.
    setFilesWidth(folded_ ? 0 : filesWidth_);
}

void RulesPanel::showWhyEmpty(const QString& search) {
    const QString why = search.isEmpty() ? tr("No rules") : tr("No rules match");
    list_->yaraRuleTableView()->setPlaceholderText(why);
    detail_->setEmptyText(why);
}

}  // namespace tarnwick::ui
