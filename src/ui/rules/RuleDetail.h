#pragma once
// The selected rule in detail: its name and other names, whether it is global or private, the
// file it came from (with a button that shows the file in the file manager), its tags, summary,
// reference links and sample-hash links, and its YARA text, shown as ASCII or RAW in a monospace
// font with syntax colours, with a button that copies it.
//
// The detail shows the rule the rule list shows selected (`showRule`); when there is none, only
// words that say why (`setEmptyText`). An empty field shows a dash, never a bare label. The rules
// panel gives it its minimum width.
#include "yara/YaraRule.h"

#include <QColor>
#include <QFont>
#include <QWidget>

#include <memory>
#include <optional>
#include <utility>
#include <vector>

class QLabel;
class QTextEdit;

namespace tarnwick::ui {

class ColorBox;
class FlatButton;
class PathTextField;
class SegmentedControl;
class VerticalExpandingNSTextView;

class RuleDetail : public QWidget {
    Q_OBJECT
public:
    // Display types of the rule text: the selected segment of the ASCII / RAW control.
    static constexpr int ASCII = 0;
    static constexpr int RAW = 1;

    explicit RuleDetail(QWidget* parent = nullptr);
    ~RuleDetail() override;

    // Shows the rule, or clears the detail for none. The same rule (the same fields) again
    // changes nothing.
    void showRule(const std::optional<YaraRule>& rule);
    const std::optional<YaraRule>& rule() const { return rule_; }
    // The words shown in place of the detail while there is no rule ("No rules" at first).
    void setEmptyText(const QString& text);
    QString emptyText() const;
    // Whether those words are shown now, in place of the detail.
    bool showsEmpty() const;
    int currentRuleDisplayType() const { return current_rule_display_type; }

    // The segmented control's action: shows the rule text in that display type.
    void ruleViewTypeStateChange(int segment);
    // Shows the rule's file in the desktop's file manager.
    void revealFileButtonClick();
    // Puts the rule text, as shown (ASCII or RAW), on the clipboard.
    void copyRuleText();

    QLabel* ruleTitleTextField() const { return ruleTitleTextField_; }
    QLabel* otherNamesTitleTextField() const { return otherNamesTitleTextField_; }
    PathTextField* filePathTextField() const { return filePathTextField_; }
    QLabel* tagsTextField() const { return tagsTextField_; }
    VerticalExpandingNSTextView* summaryTextView() const { return summaryTextView_; }
    VerticalExpandingNSTextView* linkTextView() const { return linkTextView_; }
    VerticalExpandingNSTextView* hashLinksTextView() const { return hashLinksTextView_; }
    QTextEdit* ruleTextView() const { return ruleTextView_; }
    SegmentedControl* ruleViewTypeSegmentedControl() const { return ruleViewTypeSegmentedControl_; }
    FlatButton* isGlobalButton() const { return isGlobalButton_; }
    FlatButton* isPrivateButton() const { return isPrivateButton_; }
    FlatButton* revealFileButton() const { return revealFileButton_; }
    FlatButton* copyRuleTextButton() const { return copyRuleTextButton_; }

private:
    void clear();
    void showEmpty(bool empty);
    void renderRuleText();
    // One link per line, each linked to its address, drawn in the link colour without underline.
    void setLinks(VerticalExpandingNSTextView* view, const std::vector<std::pair<QString, QString>>& links);

    int current_rule_display_type = ASCII;
    std::optional<YaraRule> rule_;

    const QColor textColor;
    const QFont linkFont;
    const QColor linkTextFontColor;
    const QColor linkFontColor;

    ColorBox* titleBox_;
    ColorBox* secondaryTitleBox_;
    ColorBox* secondBox_;
    QLabel* yaraRuleTitleTextField_;
    QLabel* ruleTitleTextField_;
    QLabel* otherNamesTitleTextField_;
    QLabel* filePathTitleTextField_;
    PathTextField* filePathTextField_;
    QLabel* tagsLabelTextField_;
    QLabel* tagsTextField_;
    QLabel* summaryLabelTextField_;
    QLabel* referencesLabelTextField_;
    QLabel* hashSamplesLabelTextField_;
    VerticalExpandingNSTextView* summaryTextView_;
    VerticalExpandingNSTextView* linkTextView_;
    VerticalExpandingNSTextView* hashLinksTextView_;
    QTextEdit* ruleTextView_;
    SegmentedControl* ruleViewTypeSegmentedControl_;
    FlatButton* isGlobalButton_;
    FlatButton* isPrivateButton_;
    FlatButton* revealFileButton_;
    FlatButton* copyRuleTextButton_;
    ColorBox* emptyBox_;
    QLabel* emptyDetailTextField_;
};

}  // namespace tarnwick::ui
