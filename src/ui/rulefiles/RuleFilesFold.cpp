#include "ui/rulefiles/RuleFilesFold.h"

#include "platform/Log.h"

#include <QScreen>
#include <QVariantAnimation>
#include <QWidget>

#include <utility>

namespace tarnwick::ui {
namespace {
constexpr int foldMilliseconds = 200;
}  // namespace

RuleFilesFold::RuleFilesFold(QWidget* panel, int paneWidth, std::function<int()> neededWidth,
                             std::function<int()> shownWidth, ShowWidth showWidth)
    : QObject(panel),
      panel_(panel),
      paneWidth_(paneWidth),
      neededWidth_(std::move(neededWidth)),
      shownWidth_(std::move(shownWidth)),
      showWidth_(std::move(showWidth)) {
    animation_ = new QVariantAnimation(this);
    animation_->setDuration(foldMilliseconds);
    animation_->setEasingCurve(QEasingCurve::InOutQuad);
    connect(animation_, &QVariantAnimation::valueChanged, this, [this](const QVariant& value) {
        // The last step comes while the animation still runs; `finished` settles it after.
        showWidth_(value.toInt(), false);
    });
    connect(animation_, &QVariantAnimation::finished, this, &RuleFilesFold::settle);
}

bool RuleFilesFold::isAnimating() const { return animation_->state() == QAbstractAnimation::Running; }

void RuleFilesFold::panelResized() {
    const bool narrow = panel_->width() < neededWidth_();
    if (narrow == narrow_) return;
    narrow_ = narrow;
    const bool folded = userFolded_ || narrow_;
    if (folded != folded_) foldTo(folded, false);
}

void RuleFilesFold::toggle() {
    TW_LOG_INFO("toggle the rule files");
    // Decided before room is made: the window may resize, and so fold or unfold the pane, at once.
    const bool fold = !folded_;
    if (!fold && narrow_ && !makeRoom()) return;
    userFolded_ = fold;
    foldTo(fold, true);
}

bool RuleFilesFold::makeRoom() {
    QWidget* top = panel_->window();
    if (top == panel_ || top->isMaximized() || top->isFullScreen()) return false;
    const int missing = neededWidth_() - panel_->width();
    const QScreen* screen = top->screen();
    if (screen && top->frameGeometry().width() + missing > screen->availableGeometry().width()) return false;
    top->resize(top->width() + missing, top->height());
    narrow_ = false;
    return true;
}

void RuleFilesFold::foldTo(bool folded, bool animated) {
    folded_ = folded;
    const int from = shownWidth_();
    const int to = folded_ ? 0 : paneWidth_;
    // A toggle during the animation turns it round from where it stands.
    animation_->stop();
    if (!animated || !panel_->isVisible() || from == to) {
        // Nothing on screen to move: take the end state at once.
        settle();
        return;
    }
    animation_->setStartValue(from);
    animation_->setEndValue(to);
    animation_->start();
}

void RuleFilesFold::settle() { showWidth_(folded_ ? 0 : paneWidth_, true); }

}  // namespace tarnwick::ui
