/*
 * Lays out the rules browser as three splitter columns: the rule list, a middle column with the
 * status strip over the rule's detail, and the rule-files pane. The constructor builds the columns
 * and wires the list's current rule to the detail. It also wires the search text to the empty-list
 * messages and the strip's toggle to the fold. `RuleFilesFold` is made last. It drives folding
 * through three callbacks: the width needed with the pane, the pane's current splitter size, and
 * `showFilesWidth`, which lays the pane out at a given width. `neededWidth` sets the panel's own
 * minimum and also tells the fold when there is room for the pane.
 */
#include "ui/rules/RulesPanel.h"

#include "app/Configuration.h"
#include "ui/rulefiles/RuleFilesFold.h"
#include "ui/rulefiles/RuleFilesPane.h"
#include "ui/rules/RuleDetail.h"
#include "ui/rules/RuleList.h"
#include "ui/status/StatusStrip.h"
#include "ui/theme/RecordListView.h"
#include "ui/theme/TransparentDividerSplitView.h"

#include <QResizeEvent>
#include <QVBoxLayout>
#include <QLineEdit>

#include <algorithm>
#include <cmath>

namespace tarnwick::ui {
namespace {
constexpr int initialListWidth = 260;
}  // namespace

RulesPanel::RulesPanel(YaraModel& rules, const ScanHistory& scans, const Configuration& configuration,
                       CoreEvents& events, TarnwickModel& model, QWidget* parent)
    : QWidget(parent) {
    setObjectName(QStringLiteral("yaraSplitViewController"));
    setAccessibleName(tr("Yara rules"));
    const YaraConfiguration& sizes = configuration.yara;
    // The configured minimum width is a floating value. It is rounded once here and then used as
    // the pane's one fixed width.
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
    // The list starts at 260 and the detail at its minimum. The splitter shares out the rest using
    // the stretch factors, and only the detail stretches.
    split_->setSizes({initialListWidth, static_cast<int>(sizes.yaraDetailsMinWidth), filesWidth_});
    layout->addWidget(split_);
    // The floor leaves out the rule-files pane, because that pane can fold away.
    setMinimumWidth(neededWidth(false));

    connect(list_, &RuleList::currentRuleChanged, detail_, &RuleDetail::showRule);
    connect(list_->yaraSearchField(), &QLineEdit::textChanged, this, &RulesPanel::showWhyEmpty);
    // The signal fires only on later changes, so the current search text and the current rule are
    // pushed through once here.
    showWhyEmpty(list_->yaraSearchField()->text());
    detail_->showRule(list_->currentRule());
    connect(strip_, &StatusStrip::paneToggleRequested, this, &RulesPanel::toggleFilesPane);

    // `fold_` is made only after every widget exists. `resizeEvent` can arrive before this point,
    // which is why it checks `fold_` for null.
    fold_ = new RuleFilesFold(
        this, filesWidth_, [this] { return neededWidth(true); }, [this] { return split_->sizes().value(2); },
        [this](int width, bool settled) { showFilesWidth(width, settled); });
}

RulesPanel::~RulesPanel() = default;

QSplitter* RulesPanel::splitView() const { return split_; }

bool RulesPanel::filesPaneFolded() const { return fold_->folded(); }

bool RulesPanel::isAnimating() const { return fold_->isAnimating(); }

// Each widget counts at the larger of its set minimum and its size hint. For example, with the
// list at 200, the middle at 300 and two 1-pixel handles, the result is 502, plus the files width
// when `withFiles` is true.
int RulesPanel::neededWidth(bool withFiles) const {
    const auto least = [](const QWidget* widget) {
        return std::max(widget->minimumWidth(), widget->minimumSizeHint().width());
    };
    const int handles = split_->handleWidth() * (split_->count() - 1);
    return least(list_) + least(middle_) + handles + (withFiles ? filesWidth_ : 0);
}

void RulesPanel::resizeEvent(QResizeEvent* event) {
    QWidget::resizeEvent(event);
    if (fold_) fold_->panelResized();
}

void RulesPanel::toggleFilesPane() { fold_->toggle(); }

// While the fold moves, the pane's fixed width is loosened to the range 0..filesWidth_ so that the
// splitter can give it each step's width. Once the fold settles, the fixed width is set back.
void RulesPanel::showFilesWidth(int width, bool settled) {
    if (settled) {
        // A folded pane is collapsed in the splitter, so its fixed width does not bring it back.
        files_->setFixedWidth(filesWidth_);
    } else {
        files_->setMinimumWidth(0);
        files_->setMaximumWidth(filesWidth_);
    }
    const QList<int> now = split_->sizes();
    // Space is the splitter's width minus its handles. With a width of 1000, two 1-pixel handles,
    // a list of 260 and a pane width of 200, the space is 998 and the detail gets 538. The list
    // keeps its size, and the detail never drops below 0.
    const int space = std::max(0, split_->width() - split_->handleWidth() * (split_->count() - 1));
    const int list = now.value(0);
    split_->setSizes({list, std::max(0, space - list - width), width});
}

// An empty search means the list holds no rules at all. Any other search means nothing matched it.
void RulesPanel::showWhyEmpty(const QString& search) {
    const QString why = search.isEmpty() ? tr("No rules") : tr("No rules match");
    list_->yaraRuleTableView()->setPlaceholderText(why);
    detail_->setEmptyText(why);
}

}  // namespace tarnwick::ui
