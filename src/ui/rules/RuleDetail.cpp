/*
 * Shows one rule in a column of boxes. A title bar holds its names and the Global and Private
 * flags, and a bar holds its file path and a reveal button. Below them come a grid of tags,
 * summary, reference links and hash links, then the rule's text in a read-only monospace view that
 * switches between ASCII and RAW rendering. A separate empty box takes the place of all of them
 * while no rule is shown. showRule calls clear() first and then fills every field from the rule,
 * while renderRuleText alone fills the text view and runs again when the segment changes.
 */
#include "ui/rules/RuleDetail.h"

#include "platform/Log.h"
#include "ui/rules/PathTextField.h"
#include "ui/rules/RuleTextHighlighter.h"
#include "ui/rules/SegmentedControl.h"
#include "ui/theme/FileManager.h"
#include "ui/theme/FlatButton.h"
#include "ui/theme/PaintedContainers.h"
#include "ui/theme/TextBuilders.h"
#include "ui/theme/ThemeValues.h"
#include "ui/theme/VerticalExpandingNSTextView.h"
#include "yara/RuleDetails.h"
#include "yara/RuleRendering.h"

#include <QClipboard>
#include <QFile>
#include <QFontDatabase>
#include <QGuiApplication>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QTextBlock>
#include <QTextCursor>
#include <QTextEdit>
#include <QVBoxLayout>

#include <algorithm>

namespace tarnwick::ui {
namespace {

QLabel* makeLabel(const QString& objectName, const QString& text, const QFont& font, const QColor& colour,
                  QWidget* parent) {
    auto* label = new QLabel(text, parent);
    label->setObjectName(objectName);
    label->setFont(font);
    setTextColour(label, colour);
    return label;
}

// A value the user may select and copy.
QLabel* makeValue(const QString& objectName, const QFont& font, const QColor& colour, QWidget* parent) {
    QLabel* label = makeLabel(objectName, QString(), font, colour, parent);
    // Selectable by mouse and keyboard, and plain text, so that a value holding markup characters
    // shows as written.
    label->setTextInteractionFlags(Qt::TextSelectableByMouse | Qt::TextSelectableByKeyboard);
    label->setTextFormat(Qt::PlainText);
    return label;
}

// The small flag shown beside the rule's name.
FlatButton* makeFlag(const QString& objectName, const QString& title, const QString& accessibleName, QWidget* parent) {
    auto* flag = new FlatButton(parent);
    flag->setObjectName(objectName);
    flag->setText(title);
    flag->setAccessibleName(accessibleName);
    flag->setToolTip(accessibleName);
    flag->setFocusPolicy(Qt::NoFocus);
    // No focus and no mouse events: the flag only shows a state, so clicks pass through it and
    // keyboard focus skips it.
    flag->setAttribute(Qt::WA_TransparentForMouseEvents);
    flag->setFont(themeFont(&Theme::defaultBoldTextFont));
    flag->setCornerRadius(9);
    const QColor fill = themeColor(&Theme::secondaryRowSelectionLeftBoxColor);
    flag->setButtonColor(fill);
    // One fill for both states, so the flag looks the same whatever state the button is in.
    flag->setActiveButtonColor(fill);
    flag->setBorderColor(fill);
    flag->setActiveBorderColor(fill);
    // Body text on the fill: white on it would fall short of a readable contrast.
    const QColor text = themeColor(&Theme::defaultTextColor);
    flag->setTextColor(text);
    flag->setActiveTextColor(text);
    // Hidden until showRule finds the rule global or private.
    flag->hide();
    return flag;
}

// What an empty field shows, so that it reads as "none" rather than as a field that broke.
QString noValue() { return QStringLiteral("\u2014"); }

// Turns each link's text and address into a pair of QStrings, in order, for setLinks.
std::vector<std::pair<QString, QString>> qtLinks(const std::vector<Link>& links) {
    std::vector<std::pair<QString, QString>> list;
    list.reserve(links.size());
    for (const Link& link : links) list.emplace_back(QString::fromStdString(link.text), QString::fromStdString(link.url));
    return list;
}

}  // namespace

RuleDetail::RuleDetail(QWidget* parent)
    : QWidget(parent),
      textColor(themeColor(&Theme::defaultTextColor)),
      linkFont(themeFont(&Theme::defaultTextFont)),
      linkTextFontColor(themeColor(&Theme::defaultTextColor)),
      linkFontColor(themeColor(&Theme::defaultLinkColor)) {
    setObjectName(QStringLiteral("yaraRuleDetailViewController"));

    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(0);

    // The rule's name, other names and flags.
    titleBox_ = new ColorBox(themeColor(&Theme::titleBoxColor), this);
    titleBox_->setObjectName(QStringLiteral("titleBox"));
    // As tall whether or not the flags show, so that nothing below moves from rule to rule.
    titleBox_->setFixedHeight(46);
    auto* title = new QHBoxLayout(titleBox_);
    title->setContentsMargins(16, 0, 16, 0);
    title->setSpacing(8);
    // Built with makeValue so the rule's name can be selected and copied.
    ruleTitleTextField_ = makeValue(QStringLiteral("ruleTitleTextField"), themeFont(&Theme::defaultTitlePrimaryFont),
                                    textColor, titleBox_);
    ruleTitleTextField_->setAccessibleName(tr("Rule name"));
    title->addWidget(ruleTitleTextField_);
    otherNamesTitleTextField_ = makeValue(QStringLiteral("otherNamesTitleTextField"),
                                          themeFont(&Theme::defaultTitleSecondaryFont),
                                          themeColor(&Theme::defaultLabelTextColor), titleBox_);
    otherNamesTitleTextField_->setAccessibleName(tr("Other names"));
    title->addWidget(otherNamesTitleTextField_);
    title->addStretch(1);
    isGlobalButton_ = makeFlag(QStringLiteral("isGlobalButton"), tr("Global"), tr("Global rule"), titleBox_);
    title->addWidget(isGlobalButton_);
    isPrivateButton_ = makeFlag(QStringLiteral("isPrivateButton"), tr("Private"), tr("Private rule"), titleBox_);
    title->addWidget(isPrivateButton_);
    layout->addWidget(titleBox_);

    // The rule's file.
    secondaryTitleBox_ = new ColorBox(themeColor(&Theme::secondaryTitleBoxColor), this);
    secondaryTitleBox_->setObjectName(QStringLiteral("secondaryTitleBox"));
    auto* file = new QHBoxLayout(secondaryTitleBox_);
    file->setContentsMargins(16, 6, 16, 6);
    file->setSpacing(8);
    filePathTitleTextField_ = makeLabel(QStringLiteral("filePathTitleTextField"), tr("Rule File"),
                                        themeFont(&Theme::defaultTitleSecondaryFont), textColor, secondaryTitleBox_);
    file->addWidget(filePathTitleTextField_);
    filePathTextField_ = new PathTextField(secondaryTitleBox_);
    filePathTextField_->setObjectName(QStringLiteral("filePathTextField"));
    filePathTextField_->setAccessibleName(tr("Rule file"));
    filePathTextField_->setFont(themeFont(&Theme::defaultTextFont));
    // The colour goes into the palette's window-text role, the one a label draws its text with.
    QPalette pathColours = filePathTextField_->palette();
    pathColours.setColor(QPalette::WindowText, textColor);
    filePathTextField_->setPalette(pathColours);
    // Stretch factor 1 gives the path all the spare width of the bar, so it is shortened only when
    // the bar is really short of room.
    file->addWidget(filePathTextField_, 1);
    revealFileButton_ = new FlatButton(secondaryTitleBox_);
    revealFileButton_->setObjectName(QStringLiteral("revealFileButton"));
    revealFileButton_->setText(tr("Show in Folder"));
    revealFileButton_->setAccessibleName(tr("Reveal in file manager"));
    revealFileButton_->setToolTip(tr("Show the rule file in the file manager"));
    revealFileButton_->setFont(themeFont(&Theme::defaultBoldTextFont));
    revealFileButton_->setButtonColor(themeColor(&Theme::secondBoxColor));
    revealFileButton_->setBorderColor(themeColor(&Theme::dividerColor));
    revealFileButton_->setTextColor(textColor);
    revealFileButton_->setActiveButtonColor(themeColor(&Theme::topBoxColor));
    revealFileButton_->setActiveBorderColor(themeColor(&Theme::dividerColor));
    revealFileButton_->setActiveTextColor(textColor);
    // Off until a rule with a non-empty path is shown.
    revealFileButton_->setEnabled(false);
    file->addWidget(revealFileButton_);
    layout->addWidget(secondaryTitleBox_);

    // What is known of the malware, then the rule's text.
    secondBox_ = new ColorBox(themeColor(&Theme::secondBoxColor), this);
    secondBox_->setObjectName(QStringLiteral("secondBox"));
    auto* second = new QVBoxLayout(secondBox_);
    second->setContentsMargins(16, 12, 16, 16);
    second->setSpacing(10);
    auto* facts = new QGridLayout;
    facts->setHorizontalSpacing(12);
    facts->setVerticalSpacing(8);
    // Column 1, the values, takes all the spare width, while the labels keep their natural width.
    facts->setColumnStretch(1, 1);
    const QFont labelFont = themeFont(&Theme::defaultLabelTextFont);
    const QColor labelColour = themeColor(&Theme::defaultLabelTextColor);
    tagsLabelTextField_ = makeLabel(QStringLiteral("tagsLabelTextField"), tr("Tags"), labelFont, labelColour, secondBox_);
    summaryLabelTextField_ =
        makeLabel(QStringLiteral("summaryLabelTextField"), tr("Summary"), labelFont, labelColour, secondBox_);
    referencesLabelTextField_ =
        makeLabel(QStringLiteral("referencesLabelTextField"), tr("References"), labelFont, labelColour, secondBox_);
    hashSamplesLabelTextField_ =
        makeLabel(QStringLiteral("hashSamplesLabelTextField"), tr("Hash Samples"), labelFont, labelColour, secondBox_);
    tagsTextField_ = makeValue(QStringLiteral("tagsTextField"), themeFont(&Theme::defaultTextFont), textColor, secondBox_);
    tagsTextField_->setAccessibleName(tr("Tags"));
    // Builds the three growing text areas the same way. The link font is both the widget font and
    // the document default, so content set later without a font of its own uses it.
    const auto makeArea = [this](const QString& objectName, const QString& accessibleName) {
        auto* area = new VerticalExpandingNSTextView(secondBox_);
        area->setObjectName(objectName);
        area->setAccessibleName(accessibleName);
        // No background, the text in the detail's text colour and link font.
        area->setDrawsBackground(false);
        area->document()->setDefaultFont(linkFont);
        area->setFont(linkFont);
        QPalette colours = area->palette();
        colours.setColor(QPalette::Text, linkTextFontColor);
        colours.setColor(QPalette::Link, linkFontColor);
        area->setPalette(colours);
        return area;
    };
    summaryTextView_ = makeArea(QStringLiteral("summaryTextView"), tr("Summary"));
    linkTextView_ = makeArea(QStringLiteral("linkTextView"), tr("References"));
    hashLinksTextView_ = makeArea(QStringLiteral("hashLinksTextView"), tr("Hash samples"));
    // Label and value pairs in display order; each pair becomes one grid row.
    const std::pair<QLabel*, QWidget*> rows[] = {{tagsLabelTextField_, tagsTextField_},
                                                 {summaryLabelTextField_, summaryTextView_},
                                                 {referencesLabelTextField_, linkTextView_},
                                                 {hashSamplesLabelTextField_, hashLinksTextView_}};
    int row = 0;
    for (const auto& [label, value] : rows) {
        // Labels align to the top, so each sits beside the first line of a tall summary or link
        // list.
        facts->addWidget(label, row, 0, Qt::AlignTop | Qt::AlignLeft);
        facts->addWidget(value, row, 1, Qt::AlignTop);
        label->setBuddy(value);
        ++row;
    }
    second->addLayout(facts);

    auto* textHeader = new QHBoxLayout;
    textHeader->setContentsMargins(0, 6, 0, 0);
    yaraRuleTitleTextField_ = makeLabel(QStringLiteral("yaraRuleTitleTextField"), tr("YARA Rule"),
                                        themeFont(&Theme::defaultTitlePrimaryFont), textColor, secondBox_);
    textHeader->addWidget(yaraRuleTitleTextField_);
    textHeader->addStretch(1);
    copyRuleTextButton_ = new FlatButton(secondBox_);
    copyRuleTextButton_->setObjectName(QStringLiteral("copyRuleTextButton"));
    copyRuleTextButton_->setText(tr("Copy"));
    copyRuleTextButton_->setAccessibleName(tr("Copy rule text"));
    copyRuleTextButton_->setToolTip(tr("Copy the rule text as shown"));
    copyRuleTextButton_->setFont(themeFont(&Theme::defaultBoldTextFont));
    copyRuleTextButton_->setButtonColor(themeColor(&Theme::secondBoxColor));
    copyRuleTextButton_->setBorderColor(themeColor(&Theme::dividerColor));
    copyRuleTextButton_->setTextColor(textColor);
    copyRuleTextButton_->setActiveButtonColor(themeColor(&Theme::topBoxColor));
    copyRuleTextButton_->setActiveBorderColor(themeColor(&Theme::dividerColor));
    copyRuleTextButton_->setActiveTextColor(textColor);
    // Off until renderRuleText has put a rule's text in the view.
    copyRuleTextButton_->setEnabled(false);
    textHeader->addWidget(copyRuleTextButton_);
    textHeader->addSpacing(8);
    ruleViewTypeSegmentedControl_ = new SegmentedControl({tr("ASCII"), tr("RAW")}, secondBox_);
    ruleViewTypeSegmentedControl_->setObjectName(QStringLiteral("ruleViewTypeSegmentedControl"));
    ruleViewTypeSegmentedControl_->setAccessibleName(tr("Rule text display"));
    // Starts on the display type held in current_rule_display_type, so the control and the
    // rendering agree from the first rule on.
    ruleViewTypeSegmentedControl_->setSelectedSegment(current_rule_display_type);
    textHeader->addWidget(ruleViewTypeSegmentedControl_);
    second->addLayout(textHeader);

    // The rule text: read-only, never wrapped (long lines scroll sideways), 15 points inside, in
    // the desktop's monospace font with the theme's syntax colours.
    ruleTextView_ = new QTextEdit(secondBox_);
    ruleTextView_->setObjectName(QStringLiteral("ruleTextView"));
    ruleTextView_->setAccessibleName(tr("Rule text"));
    ruleTextView_->setReadOnly(true);
    ruleTextView_->setAcceptRichText(false);
    ruleTextView_->setLineWrapMode(QTextEdit::NoWrap);
    ruleTextView_->setTextInteractionFlags(Qt::TextSelectableByMouse | Qt::TextSelectableByKeyboard);
    ruleTextView_->setFrameShape(QFrame::NoFrame);
    ruleTextView_->document()->setDocumentMargin(15);
    const QFont code = QFontDatabase::systemFont(QFontDatabase::FixedFont);
    ruleTextView_->setFont(code);
    ruleTextView_->document()->setDefaultFont(code);
    // Parented to the document, which owns it; as a syntax highlighter on that document it
    // recolours the text whenever the view's contents are set.
    new RuleTextHighlighter(ruleTextView_->document());
    ruleTextView_->setMinimumHeight(160);
    QPalette ruleColours = ruleTextView_->palette();
    ruleColours.setColor(QPalette::Text, textColor);
    // A white base under the rule text, whatever the colour of the box around it.
    ruleColours.setColor(QPalette::Base, Qt::white);
    ruleTextView_->setPalette(ruleColours);
    second->addWidget(ruleTextView_, 1);
    layout->addWidget(secondBox_, 1);

    // In place of all of the above while there is no rule to show, saying why.
    emptyBox_ = new ColorBox(themeColor(&Theme::secondBoxColor), this);
    emptyBox_->setObjectName(QStringLiteral("emptyBox"));
    auto* empty = new QVBoxLayout(emptyBox_);
    emptyDetailTextField_ = makeLabel(QStringLiteral("emptyDetailTextField"), tr("No rules"),
                                      themeFont(&Theme::defaultTitleSecondaryFont), themeColor(&Theme::defaultLabelTextColor),
                                      emptyBox_);
    emptyDetailTextField_->setAlignment(Qt::AlignCenter);
    emptyDetailTextField_->setWordWrap(true);
    // The accessible name follows the text; setEmptyText keeps the two in step afterwards.
    emptyDetailTextField_->setAccessibleName(emptyDetailTextField_->text());
    empty->addWidget(emptyDetailTextField_);
    layout->addWidget(emptyBox_, 1);

    connect(ruleViewTypeSegmentedControl_, &SegmentedControl::selectedSegmentChanged, this,
            &RuleDetail::ruleViewTypeStateChange);
    connect(revealFileButton_, &FlatButton::clicked, this, &RuleDetail::revealFileButtonClick);
    connect(copyRuleTextButton_, &FlatButton::clicked, this, &RuleDetail::copyRuleText);

    // Starts blank and on the empty box until the first showRule.
    clear();
    showEmpty(true);
}

RuleDetail::~RuleDetail() = default;

void RuleDetail::setEmptyText(const QString& text) {
    emptyDetailTextField_->setText(text);
    emptyDetailTextField_->setAccessibleName(text);
}

QString RuleDetail::emptyText() const { return emptyDetailTextField_->text(); }

// isHidden rather than isVisible, so the answer holds even before the widget is first shown on
// screen.
bool RuleDetail::showsEmpty() const { return !emptyBox_->isHidden(); }

// The three rule boxes and the empty box switch together, so only one of the two states shows at a
// time.
void RuleDetail::showEmpty(bool empty) {
    titleBox_->setVisible(!empty);
    secondaryTitleBox_->setVisible(!empty);
    secondBox_->setVisible(!empty);
    emptyBox_->setVisible(empty);
}

void RuleDetail::showRule(const std::optional<YaraRule>& rule) {
    // The same underlying rule object as the one already shown is skipped, which keeps the text
    // view's scroll position and selection. A different object is redrawn, even when its content
    // is equal.
    if (rule && rule_ && &**rule == &**rule_) return;
    rule_ = rule;
    // Clearing first leaves nothing from the previous rule behind, including when the new one is
    // absent.
    clear();
    showEmpty(!rule_);
    if (!rule_) return;
    const YaraRule& shown = *rule_;
    const QString path = QString::fromStdString(shown->filepath);
    filePathTextField_->setPath(path);
    // Reveal needs a known path; an empty path keeps the button off.
    revealFileButton_->setEnabled(!path.isEmpty());
    ruleTitleTextField_->setText(QString::fromStdString(shown->name));
    otherNamesTitleTextField_->setText(QString::fromStdString(otherNamesText(shown)));
    const QString tags = QString::fromStdString(tagsText(shown));
    // An empty tags text shows the dash from noValue, as the summary and link areas do.
    tagsTextField_->setText(tags.isEmpty() ? noValue() : tags);
    const QString summary = QString::fromStdString(shown->summary);
    summaryTextView_->setPlainText(summary.isEmpty() ? noValue() : summary);
    setLinks(linkTextView_, qtLinks(referenceLinks(shown)));
    setLinks(hashLinksTextView_, qtLinks(hashLinks(shown)));
    isGlobalButton_->setVisible(shown->isGlobal);
    isPrivateButton_->setVisible(shown->isPrivate);
    // Last, once rule_ is set, since renderRuleText reads rule_.
    renderRuleText();
}

void RuleDetail::clear() {
    filePathTextField_->setPath(QString());
    ruleTitleTextField_->clear();
    tagsTextField_->clear();
    otherNamesTitleTextField_->clear();
    linkTextView_->clear();
    hashLinksTextView_->clear();
    summaryTextView_->clear();
    ruleTextView_->clear();
    isGlobalButton_->hide();
    isPrivateButton_->hide();
    revealFileButton_->setEnabled(false);
    copyRuleTextButton_->setEnabled(false);
}

void RuleDetail::setLinks(VerticalExpandingNSTextView* view,
                                            const std::vector<std::pair<QString, QString>>& links) {
    // No links gives a plain-text dash instead of an empty HTML list.
    if (links.empty()) {
        view->setPlainText(noValue());
        return;
    }
    view->setHtml(linkList(links, QStringLiteral("\n")));
    // The area's own look wins over the builder's: links in the link colour, not underlined,
    // each telling its address in a tool tip.
    QTextDocument* document = view->document();
    struct Anchor {
        int position;
        int length;
        QString href;
    };
    std::vector<Anchor> anchors;  // found first: changing formats may split the fragments
    for (QTextBlock block = document->begin(); block.isValid(); block = block.next()) {
        for (auto fragment = block.begin(); !fragment.atEnd(); ++fragment) {
            const QTextFragment part = fragment.fragment();
            // Only fragments with an anchor format are restyled; the text between links keeps the
            // area's text colour.
            if (part.isValid() && part.charFormat().isAnchor())
                anchors.push_back({part.position(), part.length(), part.charFormat().anchorHref()});
        }
    }
    for (const Anchor& anchor : anchors) {
        QTextCursor cursor(document);
        cursor.setPosition(anchor.position);
        cursor.setPosition(anchor.position + anchor.length, QTextCursor::KeepAnchor);
        QTextCharFormat look;
        look.setFontUnderline(false);
        look.setForeground(linkFontColor);
        look.setToolTip(anchor.href);
        // Merged rather than set, so the anchor and its href stay and only the underline, colour
        // and tool tip change.
        cursor.mergeCharFormat(look);
    }
}

void RuleDetail::renderRuleText() {
    if (!rule_) return;
    // Any segment other than RAW renders as ASCII.
    const DisplayType display = current_rule_display_type == RAW ? DisplayType::RAW : DisplayType::ASCII;
    ruleTextView_->setPlainText(QString::fromStdString(renderRule(display, *rule_)));
    // Enabled only once text for a rule is in the view; clear() turns it off again.
    copyRuleTextButton_->setEnabled(true);
}

void RuleDetail::copyRuleText() {
    if (!rule_) return;
    // Copies what the view shows, so the copy follows the chosen ASCII or RAW rendering.
    QGuiApplication::clipboard()->setText(ruleTextView_->toPlainText());
}

void RuleDetail::ruleViewTypeStateChange(int segment) {
    TW_LOG_INFO(std::to_string(segment));
    current_rule_display_type = segment;
    // Sets the control only when it differs, so a change that came from the control isn't set back
    // on it, while a direct call still moves the control to match.
    if (ruleViewTypeSegmentedControl_->selectedSegment() != segment)
        ruleViewTypeSegmentedControl_->setSelectedSegment(segment);
    // Renders again at once; with no rule shown, renderRuleText does nothing.
    renderRuleText();
}

void RuleDetail::revealFileButtonClick() {
    // Uses the whole path kept by the field, not its elided text, converted by QFile::encodeName
    // to the local file-name encoding.
    revealInFileManager(QFile::encodeName(filePathTextField_->path()));
}

}  // namespace tarnwick::ui
