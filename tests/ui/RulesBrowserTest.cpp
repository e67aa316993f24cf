// The rules browser on a fixture Mac whose XProtect holds four rules of our own, enriched from a
// loopback signature index: the search, the list's row texts, the detail's links and rule text,
// folding the rule-files pane, the active-scan indicator, and adding and removing rule files.
#include "app/TarnwickModel.h"
#include "models/NotificationNames.h"
#include "platform/NotificationCenter.h"
#include "support/WindowFixture.h"
#include "ui/rules/PathTextField.h"
#include "ui/CoreEvents.h"
#include "ui/rulefiles/RuleFilesModel.h"
#include "ui/rulefiles/RuleFilesPane.h"
#include "ui/rules/RuleDetail.h"
#include "ui/rules/RuleList.h"
#include "ui/rules/RuleTextHighlighter.h"
#include "ui/rules/RuleListModel.h"
#include "ui/rules/RulesPanel.h"
#include "ui/rules/SegmentedControl.h"
#include "ui/status/StatusStrip.h"
#include "ui/theme/ActivitySpinner.h"
#include "ui/theme/FileManager.h"
#include "ui/theme/FlatButton.h"
#include "ui/theme/RecordListView.h"
#include "ui/theme/ThemeValues.h"
#include "ui/theme/VerticalExpandingNSTextView.h"
#include "yara/RuleRendering.h"

#include <nlohmann/json.hpp>

#include <QClipboard>
#include <QFile>
#include <QFontDatabase>
#include <QFontInfo>
#include <QDesktopServices>
#include <QFileDialog>
#include <QLabel>
#include <QLineEdit>
#include <QMimeData>
#include <QPushButton>
#include <QSplitter>
#include <QTest>
#include <QTextBlock>
#include <QTextEdit>
#include <QUrl>

#include <memory>

using namespace tarnwick;
using namespace tarnwick::ui;

// Receives the addresses QDesktopServices is asked to open.
class UrlCatcher : public QObject {
    Q_OBJECT
public:
    QList<QUrl> opened;
public slots:
    void open(const QUrl& url) { opened << url; }
};

// Qt Test runs these private slots in declaration order against one panel, one shared model and
// one loopback index, all set up once in initTestCase. Several tests change shared state (display
// type, search text, rule files, scan count) and put it back themselves. Reordering or skipping a
// test can therefore change what the later ones see.
class RulesBrowserTest : public QObject {
    Q_OBJECT

    std::unique_ptr<test::LoopbackServer> index_;
    // Passed by reference to the panel, to the extra panes from makeFilesPane and to the second
    // StatusStrip, so it must outlive all of them. cleanupTestCase resets panel_ before it for
    // that reason.
    std::unique_ptr<CoreEvents> events_;
    std::unique_ptr<RulesPanel> panel_;
    // Path of a two-rule file that is not loaded at start; later tests add it through the chooser,
    // by drop and straight on the model.
    std::string extraRules_;
    std::string brokenRules_;

    // Each accessor reads through panel_ on every call, so they only work between initTestCase and
    // cleanupTestCase.
    RuleList* list() const { return panel_->ruleList(); }
    RecordListView* table() const { return list()->yaraRuleTableView(); }
    RuleDetail* detail() const { return panel_->ruleDetail(); }
    RuleFilesPane* files() const { return panel_->ruleFilesPane(); }
    // A second rule-files pane, as the scanner holds.
    std::unique_ptr<RuleFilesPane> makeFilesPane() const {
        // The extra pane gets the same yara model and scan history as the panel's own pane, so a
        // file added through either one shows in both.
        TarnwickModel& model = sharedModel();
        return std::make_unique<RuleFilesPane>(model._yara, model._scanHistory, *events_,
                                               model.configuration.error_msg_timeout);
    }

    // Reads column 0 of every row through the table's model, so the result is the names as
    // filtered and ordered on screen, not the full rule set.
    QStringList shownNames() const {
        QStringList names;
        for (int row = 0; row < table()->model()->rowCount(); ++row)
            names << table()->model()->index(row, 0).data().toString();
        return names;
    }
    // Gives -1 when the name is not shown, as QStringList::indexOf does; clickRule checks for that
    // before clicking.
    int rowOf(const QString& name) const { return static_cast<int>(shownNames().indexOf(name)); }
    // Clicks the centre of the rule's first cell as a user would. It then requires the detail
    // title to name that rule, so the assertions that follow in a test run against the intended
    // rule.
    void clickRule(const QString& name) {
        const int row = rowOf(name);
        // Names the missing rule in the failure message, so a row that has been filtered away is
        // easy to spot.
        QVERIFY2(row >= 0, qPrintable(name));
        const QRect rect = table()->visualRect(table()->model()->index(row, 0));
        QTest::mouseClick(table()->viewport(), Qt::LeftButton, {}, rect.center());
        QCOMPARE(detail()->ruleTitleTextField()->text(), name);
    }
    // Posts the same notification and key ("activeScanCount") that the tests expect the list and
    // every rule-files pane to hear, with no direct call to any widget.
    static void postScanCount(int64_t count) {
        NotificationCenter::defaultCenter().post(name(TarnwickNotificationNames::yaraScanCountUpdateNotification), {},
                                                 {{"activeScanCount", count}});
    }
    // True only when no rule-file operation is queued and no enrichment is in flight. Until then
    // rows can still lack index data or be about to change.
    static bool modelSettled() {
        return sharedModel()._yara.pendingRuleFileOperations() == 0 && sharedModel()._yara.pendingEnrichments() == 0;
    }
    // Drags the data onto the widget and drops it there; answers whether the widget took the drag.
    static bool dropOn(QWidget* widget, const QMimeData& data) {
        // The point (10,10) lies inside any widget used here; only whether the events are accepted
        // matters.
        QDragEnterEvent enter(QPoint(10, 10), Qt::CopyAction, &data, Qt::LeftButton, {});
        // Cleared before sending, so an accepted event can only mean that the widget's own handler
        // took the drag.
        enter.ignore();
        QApplication::sendEvent(widget, &enter);
        // A refused drag enter ends the drag with no drop, just as a real drag would end. The
        // folder case in aDroppedRuleFileIsAdded relies on this false result.
        if (!enter.isAccepted()) return false;
        // The drop's own acceptance is not checked: true only means the drag enter was taken.
        QDropEvent drop(QPointF(10, 10), Qt::CopyAction, &data, Qt::LeftButton, {});
        QApplication::sendEvent(widget, &drop);
        return true;
    }
    // The anchors of a link area: (text, address), in order.
    static QList<QPair<QString, QString>> anchors(QTextDocument* document) {
        // Fragments are runs of one character format, so each link's text comes out whole as long
        // as the text beside it has a different format.
        QList<QPair<QString, QString>> found;
        for (QTextBlock block = document->begin(); block.isValid(); block = block.next())
            for (auto it = block.begin(); !it.atEnd(); ++it)
                if (it.fragment().charFormat().isAnchor())
                    found << qMakePair(it.fragment().text(), it.fragment().charFormat().anchorHref());
        return found;
    }

    // The colour the rule text's highlighting gives the character at `position`; invalid for none.
    static QColor shownColourAt(QTextDocument* document, int position) {
        // The highlighter's colours live in the block layout's format ranges, not in the
        // document's character formats, so the search looks there.
        const QTextBlock block = document->findBlock(position);
        // Format ranges count from the start of their block. For example, position 10 in a block
        // that starts at 7 is offset 3.
        const int inBlock = position - block.position();
        for (const QTextLayout::FormatRange& range : block.layout()->formats())
            if (inBlock >= range.start && inBlock < range.start + range.length) return range.format.foreground().color();
        // A default QColor is invalid, which is what the data rows use to mean "no highlighting
        // here".
        return {};
    }

private slots:
    // Writes the fixture rules, starts the loopback index that the enrichment address points at,
    // then builds and shows the panel. It waits until everything has settled before any test runs.
    void initTestCase() {
        // XProtect of four rules; the index names two of them.
        const test::TempDir& mac = test::windowFixture().mac().dir();
        // Alpha_Links carries two tags and a hex string, and Gamma_Private is private. Only Alpha
        // and Beta appear in the index below.
        mac.write("Library/Apple/System/Library/CoreServices/XProtect.bundle/Contents/Resources/XProtect.yara",
                  "rule Fixture_Rule { strings: $a = \"fixture\" condition: $a }\n"
                  "rule Alpha_Links : adware loader { strings: $h = {52414E534F4D} condition: $h }\n"
                  "rule Beta_Named { strings: $b = \"beta\" condition: $b }\n"
                  "private rule Gamma_Private { strings: $g = \"gamma\" condition: $g }\n");
        // Written now but not loaded: the rule-file tests add it and remove it again.
        extraRules_ = mac.write("rules/extra.yar",
                                "rule Extra_One { strings: $a = \"one\" condition: $a }\n"
                                "rule Extra_Two { strings: $a = \"two\" condition: $a }\n")
                          .string();
        brokenRules_ = mac.write("rules/broken.yar", "rule Broken {\n  condition:\n    $missing }\n").string();

        index_ = std::make_unique<test::LoopbackServer>();
        // Any path other than the index gets an empty JSON object, so only the index request
        // carries data.
        index_->server().Get(".*", [](const httplib::Request& request, httplib::Response& response) {
            if (request.path != "/vantor/signatures/index.json") {
                response.set_content("{}", "application/json");
                return;
            }
            // Alpha gets a "#N/A" date, three link entries of which one holds no address, and one
            // hash. Beta gets a real date and two other names. Versions 2200 and 2150 put Alpha
            // ahead of Beta in the list.
            const nlohmann::json index = {
                {"Alpha_Links",
                 {{"Version", 2200},
                  {"Date", "#N/A"},
                  {"Description", "Shows links."},
                  {"Links", {"Report: https://example.org/report?id=1", "no address here", "https://example.org/plain"}},
                  {"Hashes", {"abc123"}}}},
                {"Beta_Named", {{"Version", 2150}, {"Date", "2020-01-02"}, {"Aka", {"OtherA", "OtherB"}}}},
            };
            response.set_content(index.dump(), "application/json");
        });
        index_->start();
        // The last argument 1 overwrites any value already in the environment, so the loopback
        // address is the one in effect.
        setenv("TARNWICK_ENRICH_URL", index_->url().c_str(), 1);

        events_ = std::make_unique<CoreEvents>();
        TarnwickModel& model = sharedModel();
        panel_ = std::make_unique<RulesPanel>(model._yara, model._scanHistory, model.configuration, *events_, model);
        // Leaves room for the list, a detail at least 500 wide and a 300-wide files pane;
        // theStripToggleFoldsAndUnfoldsTheFilesPane checks those widths.
        panel_->resize(1200, 760);
        panel_->show();
        QVERIFY(QTest::qWaitForWindowExposed(panel_.get()));
        // Waits up to 10 s. Alpha_Links must be in the detail because it has the highest index
        // version and the first row is selected at start.
        QTRY_VERIFY_WITH_TIMEOUT(modelSettled() && shownNames().size() == 4 &&
                                     detail()->ruleTitleTextField()->text() == "Alpha_Links",
                                 10000);
    }

    // The panel goes first because it holds a reference to events_. The wait on plugin and
    // extension enrichments comes before the index server stops, so no request is still heading
    // for it.
    void cleanupTestCase() {
        panel_.reset();
        events_.reset();
        QTRY_VERIFY(sharedModel()._plugins.pendingEnrichments() == 0 &&
                    sharedModel()._extensions.pendingEnrichments() == 0);
        index_.reset();
    }

    // Alpha (2200) and Beta (2150) come first by version. Fixture_Rule and Gamma_Private have none
    // and stay in XProtect file order.
    void theListShowsEveryRuleNewestFirstWithTheFirstSelected() {
        // The enriched versions order the list; the others keep their file order.
        QCOMPARE(shownNames(), QStringList({"Alpha_Links", "Beta_Named", "Fixture_Rule", "Gamma_Private"}));
        // The count button shows how many rows are shown; the search test checks that the two move
        // together.
        QCOMPARE(list()->yaraCountButton()->text(), QStringLiteral("4"));
        QCOMPARE(table()->selectedRow(), 0);
        QCOMPARE(table()->accessibleName(), QStringLiteral("Rules"));
        QCOMPARE(list()->yaraSearchField()->accessibleName(), QStringLiteral("Search rules"));
        QCOMPARE(detail()->ruleTextView()->accessibleName(), QStringLiteral("Rule text"));
    }

    void theSearchNarrowsTheListAndTheCountTogether_data() {
        QTest::addColumn<QString>("search");
        QTest::addColumn<QStringList>("shown");
        QTest::newRow("letter case ignored") << "ALPHA" << QStringList{"Alpha_Links"};
        // "_" occurs in all four names, so nothing is filtered out.
        QTest::newRow("part of several names") << "_" << QStringList{"Alpha_Links", "Beta_Named", "Fixture_Rule", "Gamma_Private"};
        // Alpha_Links has the tag adware, yet no row matches, which shows that tags are not
        // searched.
        QTest::newRow("names only, not tags") << "adware" << QStringList{};
        // "ta_n" spans the underscore and occurs only in "Beta_Named".
        QTest::newRow("inside a name") << "ta_n" << QStringList{"Beta_Named"};
    }
    void theSearchNarrowsTheListAndTheCountTogether() {
        QFETCH(QString, search);
        QFETCH(QStringList, shown);
        QLineEdit* field = list()->yaraSearchField();
        // Cleared before typing so text from an earlier row cannot add to this search.
        field->clear();
        // keyClicks types one character at a time, so the filter runs on every prefix. The QTRY
        // waits for the result of the full text.
        QTest::keyClicks(field, search);
        QTRY_COMPARE(shownNames(), shown);
        QCOMPARE(list()->yaraCountButton()->text(), QString::number(shown.size()));
        // The detail shows the first rule the list shows, or nothing.
        QCOMPARE(detail()->ruleTitleTextField()->text(), shown.isEmpty() ? QString() : shown.first());

        // An empty search shows every rule again.
        field->clear();
        QTRY_COMPARE(shownNames().size(), 4);
        QCOMPARE(list()->yaraCountButton()->text(), QStringLiteral("4"));
    }

    // "u" occurs only in Fixture_Rule, so the selected rule becomes the only row and must stay
    // selected at row 0.
    void theSelectedRuleStaysSelectedWhileItIsShown() {
        clickRule("Fixture_Rule");
        QTest::keyClicks(list()->yaraSearchField(), "u");
        QTRY_COMPARE(shownNames(), QStringList({"Fixture_Rule"}));
        QCOMPARE(table()->selectedRow(), 0);
        QCOMPARE(detail()->ruleTitleTextField()->text(), QStringLiteral("Fixture_Rule"));
        list()->yaraSearchField()->clear();
        QTRY_COMPARE(shownNames().size(), 4);
        // Once the search is cleared, the selection follows the rule back to its place in the full
        // list (row 2), not to row 0.
        QCOMPARE(table()->selectedRow(), rowOf("Fixture_Rule"));
        QCOMPARE(detail()->ruleTitleTextField()->text(), QStringLiteral("Fixture_Rule"));
    }

    // The date column gets a dash for "#N/A" but stays empty for a rule with no index entry. The
    // other-names column gets a dash when there are none, while the detail shows the names in
    // parentheses, or nothing.
    void rowsShowADashForNoDateAndNoOtherNames_data() {
        QTest::addColumn<QString>("rule");
        QTest::addColumn<QString>("date");
        QTest::addColumn<QString>("otherNames");
        QTest::addColumn<QString>("detailOtherNames");
        QTest::newRow("#N/A date, no other names") << "Alpha_Links" << "-" << "-" << "";
        QTest::newRow("dated, two other names") << "Beta_Named" << "2020-01-02" << "OtherA,OtherB" << "(OtherA,OtherB)";
        // Fixture_Rule has no index entry, so its date is empty rather than the dash that Alpha's
        // "#N/A" gets.
        QTest::newRow("not in the index") << "Fixture_Rule" << "" << "-" << "";
    }
    void rowsShowADashForNoDateAndNoOtherNames() {
        QFETCH(QString, rule);
        QFETCH(QString, date);
        QFETCH(QString, otherNames);
        QFETCH(QString, detailOtherNames);
        const QModelIndex row = table()->model()->index(rowOf(rule), 0);
        // IndexRole is the 1-based row number, so the rule at row 0 shows "1".
        QCOMPARE(row.data(IndexRole).toString(), QString::number(row.row() + 1));
        QCOMPARE(row.data(DateRole).toString(), date);
        QCOMPARE(row.data(SecondaryRole).toString(), otherNames);
        clickRule(rule);
        QCOMPARE(detail()->otherNamesTitleTextField()->text(), detailOtherNames);
    }

    // Covers tags, summary, file path, flags, the link and hash areas, link styling, pointer and
    // click, and reveal, all for Alpha_Links and Gamma_Private.
    void theDetailShowsTheRuleAndItsLinks() {
        clickRule("Alpha_Links");
        QCOMPARE(detail()->tagsTextField()->text(), QStringLiteral("adware,loader"));
        QCOMPARE(detail()->summaryTextView()->toPlainText(), QStringLiteral("Shows links."));
        QVERIFY(detail()->filePathTextField()->path().endsWith("XProtect.yara"));
        // Alpha_Links is neither global nor private, so both flag buttons are hidden.
        QVERIFY(detail()->isGlobalButton()->isHidden());
        QVERIFY(detail()->isPrivateButton()->isHidden());

        // A captioned entry shows whole and links to its address alone; one without "http" is left out.
        QTextDocument* references = detail()->linkTextView()->document();
        // Three index entries become two lines: the entry without "http" is dropped.
        QCOMPARE(references->toPlainText(),
                 QStringLiteral("Report: https://example.org/report?id=1\nhttps://example.org/plain"));
        using Anchor = QPair<QString, QString>;
        // The captioned entry's anchor text keeps the caption, but its address is only the part
        // from "http" on.
        QCOMPARE(anchors(references),
                 QList<Anchor>({{"Report: https://example.org/report?id=1", "https://example.org/report?id=1"},
                                {"https://example.org/plain", "https://example.org/plain"}}));
        // Each hash becomes a link to a VirusTotal detection page built from that hash.
        QCOMPARE(anchors(detail()->hashLinksTextView()->document()),
                 QList<Anchor>({{"abc123", "https://www.virustotal.com/#/file/abc123/detection"}}));
        // Links are drawn in the link colour without underline and tell their address.
        const QTextCharFormat look = references->begin().begin().fragment().charFormat();
        QVERIFY(!look.fontUnderline());
        QCOMPARE(look.foreground().color(), themeColor(&Theme::defaultLinkColor));
        QCOMPARE(look.toolTip(), QStringLiteral("https://example.org/report?id=1"));

        // Over a link the pointer is the pointing hand; a click opens it on the desktop.
        UrlCatcher catcher;
        // Sends https opens to the catcher's open slot instead of the desktop. The handler is
        // unset before the comparison, so it does not stay pointed at the catcher after the test.
        QDesktopServices::setUrlHandler("https", &catcher, "open");
        VerticalExpandingNSTextView* area = detail()->linkTextView();
        QTextCursor inside(references);
        // Position 3 is inside the caption "Report:". Because the caption is part of the anchor,
        // hovering and clicking there still reach the link.
        inside.setPosition(3);
        const QPoint at = area->cursorRect(inside).center();
        QTest::mouseMove(area->viewport(), at);
        QTRY_COMPARE(area->viewport()->cursor().shape(), Qt::PointingHandCursor);
        QTest::mouseClick(area->viewport(), Qt::LeftButton, {}, at);
        QDesktopServices::unsetUrlHandler("https");
        QCOMPARE(catcher.opened, QList<QUrl>({QUrl("https://example.org/report?id=1")}));

        // The flags show what the rule is.
        clickRule("Gamma_Private");
        QVERIFY(!detail()->isPrivateButton()->isHidden());
        QVERIFY(detail()->isGlobalButton()->isHidden());
        // Gamma_Private has no index entry, so its references show an em dash.
        QCOMPARE(detail()->linkTextView()->toPlainText(), QStringLiteral("\u2014"));

        // Reveal shows the rule's file.
        QString revealed;
        // Captures the path passed to reveal instead of acting on it. The empty handler afterwards
        // clears the capture again.
        setRevealHandler([&](const QByteArray& path) { revealed = QFile::decodeName(path); });
        QTest::mouseClick(detail()->revealFileButton(), Qt::LeftButton);
        setRevealHandler({});
        QCOMPARE(revealed, detail()->filePathTextField()->path());
    }

    // Uses renderRule as the reference, so the view is compared with the renderer's output instead
    // of hard-coded rule text.
    void asciiAndRawRenderTheSameRule() {
        clickRule("Alpha_Links");
        const YaraRule rule = list()->rulesModel()->rule(rowOf("Alpha_Links"));
        const QString ascii = QString::fromStdString(renderRule(DisplayType::ASCII, rule));
        const QString raw = QString::fromStdString(renderRule(DisplayType::RAW, rule));
        // The ASCII form must hold the hex string as text, and the RAW form must keep the hex
        // digits.
        QVERIFY(ascii.contains("RANSOM"));
        QVERIFY(raw.contains("52414E534F4D"));
        QTextEdit* text = detail()->ruleTextView();
        QCOMPARE(text->toPlainText(), ascii);
        SegmentedControl* control = detail()->ruleViewTypeSegmentedControl();
        QTest::mouseClick(control->segment(RuleDetail::RAW), Qt::LeftButton);
        QCOMPARE(detail()->currentRuleDisplayType(), RuleDetail::RAW);
        QCOMPARE(text->toPlainText(), raw);
        // Another rule keeps the display type.
        clickRule("Beta_Named");
        const YaraRule beta = list()->rulesModel()->rule(rowOf("Beta_Named"));
        QCOMPARE(text->toPlainText(), QString::fromStdString(renderRule(DisplayType::RAW, beta)));
        clickRule("Alpha_Links");
        // Switched back to ASCII because later tests, such as the hex-string one, expect ASCII to
        // be current.
        QTest::mouseClick(control->segment(RuleDetail::ASCII), Qt::LeftButton);
        QCOMPARE(text->toPlainText(), ascii);
        // Read only, never wrapped, 15 points inside.
        QVERIFY(text->isReadOnly());
        QCOMPARE(text->lineWrapMode(), QTextEdit::NoWrap);
        QCOMPARE(text->document()->documentMargin(), 15.0);
    }

    // Folding gives the files pane's 300 px to the detail and leaves the window and list widths
    // alone. Unfolding puts back the exact earlier sizes.
    void theStripToggleFoldsAndUnfoldsTheFilesPane() {
        QSplitter* split = panel_->splitView();
        const int windowWidth = panel_->width();
        const int listWidth = split->sizes().at(0);
        const int detailWidth = split->sizes().at(1);
        // At 1200 px wide the files pane starts at 300, the list between 200 and 350, and the
        // detail at no less than 500.
        QCOMPARE(split->sizes().at(2), 300);
        QVERIFY(listWidth >= 200 && listWidth <= 350);
        QVERIFY(split->sizes().at(1) >= 500);
        auto* toggle = panel_->statusStrip()->findChild<FlatButton*>("toggleRightButton");
        QVERIFY(toggle->isVisible());

        QTest::mouseClick(toggle, Qt::LeftButton);
        QVERIFY(panel_->filesPaneFolded());
        // Sizes are only final once the fold animation ends, so the test waits for it before
        // reading them.
        QTRY_VERIFY(!panel_->isAnimating());
        QCOMPARE(split->sizes().at(2), 0);
        // The detail takes the space, not the window or the list.
        QCOMPARE(panel_->width(), windowWidth);
        QCOMPARE(split->sizes().at(0), listWidth);
        // For example, a detail 600 px wide before folding must be 900 px after.
        QCOMPARE(split->sizes().at(1), detailWidth + 300);
        // Another panel's strip does not fold this one.
        StatusStrip otherStrip(*events_, sharedModel());
        otherStrip.toggleRightSplitItem();
        QVERIFY(panel_->filesPaneFolded());

        QTest::mouseClick(toggle, Qt::LeftButton);
        QTRY_VERIFY(!panel_->isAnimating());
        QVERIFY(!panel_->filesPaneFolded());
        QCOMPARE(split->sizes().at(2), 300);
        // The pane widget's own width must match its splitter size, not just the splitter's record
        // of it.
        QCOMPARE(files()->width(), 300);
        QCOMPARE(split->sizes().at(0), listWidth);
        QCOMPARE(split->sizes().at(1), detailWidth);
        QCOMPARE(panel_->width(), windowWidth);
    }

    void theActiveScanIndicatorFollowsTheScanCount_data() {
        QTest::addColumn<qint64>("count");
        QTest::addColumn<QString>("text");  // empty: hidden
        QTest::newRow("one") << qint64(1) << "1 Active Scan";
        QTest::newRow("two") << qint64(2) << "2 Active Scans";
        // Zero comes last so the tests that follow start with no active scan.
        QTest::newRow("none") << qint64(0) << "";
    }
    void theActiveScanIndicatorFollowsTheScanCount() {
        QFETCH(qint64, count);
        QFETCH(QString, text);
        postScanCount(count);
        QCOMPARE(list()->activeScanTextField()->isVisible(), !text.isEmpty());
        QCOMPARE(list()->scanAnimation()->isAnimating(), !text.isEmpty());
        if (!text.isEmpty()) QCOMPARE(list()->activeScanTextField()->text(), text);
        // The count is stored even when it is 0; value_or(-1) tells a stored 0 apart from no
        // value.
        QCOMPARE(list()->activeScanCount().value_or(-1), count);
    }

    void whileAScanRunsFilesAreNeitherAddedNorRemoved() {
        // A second pane, as the scanner holds, hears the count itself.
        const std::unique_ptr<RuleFilesPane> pane = makeFilesPane();
        RuleFilesPane& second = *pane;
        second.show();
        postScanCount(1);
        QCOMPARE(second.activeScanCount(), int64_t(1));

        // While a scan runs, the add button opens no chooser and shows the refusal instead.
        QTest::mouseClick(files()->addFileButton(), Qt::LeftButton);
        QVERIFY(!files()->fileDialog());
        QCOMPARE(files()->errorTextField()->text(), QStringLiteral("Cannot add a file while a scan is running"));
        QVERIFY(files()->errorTextField()->isVisible());

        // A dropped file is refused the same way.
        QMimeData data;
        data.setUrls({QUrl::fromLocalFile(QString::fromStdString(extraRules_))});
        // The drop's result is not checked; what matters is the refusal text and that no operation
        // was queued.
        dropOn(&second, data);
        QCOMPARE(second.errorTextField()->text(), QStringLiteral("Cannot add a file while a scan is running"));
        QCOMPARE(sharedModel()._yara.pendingRuleFileOperations(), 0);

        // Removing asks for a file first, then refuses.
        QTest::mouseClick(second.removeFileButton(), Qt::LeftButton);
        QCOMPARE(second.errorTextField()->text(), QStringLiteral("Select a file to remove"));
        RecordListView* secondTable = second.filesTableView();
        QTest::mouseClick(secondTable->viewport(), Qt::LeftButton, {},
                          secondTable->visualRect(secondTable->model()->index(0, 0)).center());
        // Row 0 is XProtect.yara, the only loaded file at this point.
        QCOMPARE(second.currentIndex().value_or(-1), 0);
        // The other pane's selection is its own.
        QVERIFY(!files()->currentIndex());
        QTest::mouseClick(second.removeFileButton(), Qt::LeftButton);
        QCOMPARE(second.errorTextField()->text(), QStringLiteral("Cannot remove a file while a scan is running"));
        QCOMPARE(sharedModel()._yara.pendingRuleFileOperations(), 0);
        // Count back to 0 so the later add and remove tests are not refused.
        postScanCount(0);

        // The refusal goes after the configured time.
        QTRY_COMPARE_WITH_TIMEOUT(files()->errorTextField()->text(), QString(), 12000);
        QVERIFY(!files()->errorTextField()->isVisible());
        // Neither refusal changed the file list: only XProtect.yara is loaded.
        QCOMPARE(sharedModel()._yara.ruleFiles().size(), size_t(1));
    }

    void aRuleFileIsAddedThroughTheChooserAndRemoved() {
        QCOMPARE(files()->filesCountTextField()->text(), QStringLiteral("1 Rule Files"));
        QTest::mouseClick(files()->addFileButton(), Qt::LeftButton);
        QFileDialog* chooser = files()->fileDialog();
        QVERIFY(chooser);
        QVERIFY(chooser->isVisible());
        QCOMPARE(chooser->windowModality(), Qt::WindowModal);
        QCOMPARE(chooser->fileMode(), QFileDialog::ExistingFile);
        // Covers the chooser's setup, adding through it, a compile error, and removal with its
        // loss of selection.
        QCOMPARE(chooser->labelText(QFileDialog::Accept), QStringLiteral("Select file"));
        // Rule files first, anything else one choice away.
        QCOMPARE(chooser->nameFilters(), (QStringList{"YARA rules (*.yar *.yara)", "All files (*)"}));
        QCOMPARE(chooser->selectedNameFilter(), QStringLiteral("YARA rules (*.yar *.yara)"));
        chooser->selectFile(QString::fromStdString(extraRules_));
        // QFileDialog::accept is protected, so it is called through the public QDialog::accept,
        // which dispatches to the dialog's own override.
        static_cast<QDialog*>(chooser)->accept();
        QTRY_COMPARE(files()->filesCountTextField()->text(), QStringLiteral("2 Rule Files"));
        // 4 XProtect rules plus 2 from the extra file make 6.
        QTRY_COMPARE(shownNames().size(), 6);
        QCOMPARE(list()->yaraCountButton()->text(), QStringLiteral("6"));
        QVERIFY(shownNames().contains("Extra_Two"));
        QTRY_VERIFY(!files()->fileDialog());
        QCOMPARE(files()->errorTextField()->text(), QString());

        // A file that does not compile is named in the error field with the compiler's message and
        // its line, in the error colour.
        files()->addRuleFile(QString::fromStdString(brokenRules_));
        QTRY_COMPARE(files()->errorTextField()->text(),
                     QStringLiteral("Error loading file %1: line 3: undefined string \"$missing\"")
                         .arg(brokenRules_.c_str()));
        QVERIFY(files()->errorTextField()->isVisible());
        QCOMPARE(files()->errorTextField()->palette().color(QPalette::WindowText), themeColor(&Theme::errorTextColor));
        QCOMPARE(files()->filesCountTextField()->text(), QStringLiteral("2 Rule Files"));

        // The added file's row shows its path and its rule count; removing it takes its rules.
        RecordListView* view = files()->filesTableView();
        // Row 1 is the added file, because XProtect.yara holds row 0.
        const QModelIndex added = view->model()->index(1, 0);
        QCOMPARE(added.data().toString(), QString::fromStdString(extraRules_));
        // RuleCountRole gives the rule count as text: Extra_One and Extra_Two make "2".
        QCOMPARE(added.data(RuleFilesModel::RuleCountRole).toString(), QStringLiteral("2"));
        QTest::mouseClick(view->viewport(), Qt::LeftButton, {}, view->visualRect(added).center());
        QCOMPARE(files()->currentIndex().value_or(-1), 1);
        QTest::mouseClick(files()->removeFileButton(), Qt::LeftButton);
        QTRY_COMPARE(files()->filesCountTextField()->text(), QStringLiteral("1 Rule Files"));
        QTRY_COMPARE(shownNames().size(), 4);
        // What remains is the XProtect file, so the list is back to its four rules.
        QVERIFY(sharedModel()._yara.ruleFiles().front().filepath.ends_with("XProtect.yara"));
        // The removed file took the selection with it: a second remove removes nothing.
        QVERIFY(!files()->currentIndex());
        QTest::mouseClick(files()->removeFileButton(), Qt::LeftButton);
        QCOMPARE(files()->errorTextField()->text(), QStringLiteral("Select a file to remove"));
    }

    void aDroppedRuleFileIsAdded() {
        // A separate pane gets the drop, to show that a file dropped there reaches the shared
        // model.
        const std::unique_ptr<RuleFilesPane> owned = makeFilesPane();
        RuleFilesPane& pane = *owned;
        QMimeData data;
        data.setUrls({QUrl::fromLocalFile(QString::fromStdString(extraRules_))});
        QVERIFY(dropOn(&pane, data));
        QTRY_COMPARE(pane.filesCountTextField()->text(), QStringLiteral("2 Rule Files"));
        // Both panes read the same model, so the panel's own pane also shows two files.
        QTRY_COMPARE(files()->filesCountTextField()->text(), QStringLiteral("2 Rule Files"));
        // A folder is not a rule file.
        QMimeData folder;
        folder.setUrls({QUrl::fromLocalFile(QString::fromStdString(test::windowFixture().mac().root().string()))});
        // A folder URL is refused at drag enter, so dropOn returns false and nothing is queued.
        QVERIFY(!dropOn(&pane, folder));

        // Removed straight on the model; the pane only follows the model's change.
        sharedModel()._yara.queueRemoveRuleFile(extraRules_);
        QTRY_COMPARE(pane.filesCountTextField()->text(), QStringLiteral("1 Rule Files"));
    }

    // Fixture_Rule has no index entry, so every index-fed field shows an em dash, and the hash
    // area holds no anchor.
    void emptyFieldsShowADash() {
        // Not in the index: no tags, summary, references or hash samples.
        clickRule("Fixture_Rule");
        const QString dash = QStringLiteral("\u2014");
        QCOMPARE(detail()->tagsTextField()->text(), dash);
        QCOMPARE(detail()->summaryTextView()->toPlainText(), dash);
        QCOMPARE(detail()->linkTextView()->toPlainText(), dash);
        QCOMPARE(detail()->hashLinksTextView()->toPlainText(), dash);
        QVERIFY(anchors(detail()->hashLinksTextView()->document()).isEmpty());
        // A rule that has them shows them, not the dash.
        clickRule("Alpha_Links");
        QCOMPARE(detail()->tagsTextField()->text(), QStringLiteral("adware,loader"));
        QCOMPARE(detail()->hashLinksTextView()->toPlainText(), QStringLiteral("abc123"));
    }

    // An empty result shows "No rules match" in both the list's placeholder and the detail, and
    // one hit brings the normal detail back.
    void aSearchWithoutHitsSaysNoRulesMatchInTheListAndTheDetail() {
        QLineEdit* field = list()->yaraSearchField();
        field->clear();
        // Checked before typing, so the placeholder state below is known to come from this search.
        QVERIFY(!table()->placeholderShown());
        QVERIFY(!detail()->showsEmpty());
        QTest::keyClicks(field, "no such rule");
        QTRY_COMPARE(shownNames(), QStringList());
        QVERIFY(table()->placeholderShown());
        auto* words = table()->findChild<QLabel*>("placeholderTextField");
        QVERIFY(words && words->isVisible());
        QCOMPARE(words->text(), QStringLiteral("No rules match"));
        // The label's centre must be inside the viewport, so the words are actually on view and
        // not placed off the table.
        QVERIFY(table()->viewport()->rect().contains(words->geometry().center()));
        // The detail is empty but for the same words.
        QVERIFY(detail()->showsEmpty());
        QCOMPARE(detail()->emptyText(), QStringLiteral("No rules match"));
        QVERIFY(detail()->findChild<QLabel*>("emptyDetailTextField")->isVisible());
        QVERIFY(!detail()->ruleTextView()->isVisible());
        QVERIFY(!detail()->ruleTitleTextField()->isVisible());
        // The rule text is emptied, not just hidden, so stale text from the last rule does not
        // remain.
        QCOMPARE(detail()->ruleTextView()->toPlainText(), QString());

        // One hit again brings the rule back and the words go.
        field->clear();
        QTest::keyClicks(field, "beta");
        QTRY_COMPARE(shownNames(), QStringList({"Beta_Named"}));
        QVERIFY(!table()->placeholderShown());
        QVERIFY(!detail()->showsEmpty());
        QVERIFY(detail()->ruleTextView()->isVisible());
        QCOMPARE(detail()->ruleTitleTextField()->text(), QStringLiteral("Beta_Named"));
        field->clear();
        QTRY_COMPARE(shownNames().size(), 4);
    }

    // Loads a rule with two hex strings and checks how each renders in ASCII. $a holds a byte
    // above the ASCII range and stays hex. $b has no such byte and turns into a quoted string,
    // with wildcards, jumps and alternatives kept.
    void aHexStringWithABeyondAsciiByteShowsAsDeliveredInAscii() {
        const std::string path = test::windowFixture().mac().dir()
                                     .write("rules/flashback.yar",
                                            "rule FlashbackA {\n"
                                            "  strings:\n"
                                            "    $a = { 4D 5A ?? 90 [2-4] ( 41 | 42 ) }\n"
                                            "    $b = { 4D 5A ?? 7E [2-4] ( 41 | 42 ) }\n"
                                            "  condition:\n"
                                            "    all of them\n"
                                            "}\n")
                                     .string();
        sharedModel()._yara.queueAddRuleFile(path, false);
        QTRY_VERIFY(shownNames().contains("FlashbackA"));
        clickRule("FlashbackA");
        QCOMPARE(detail()->currentRuleDisplayType(), RuleDetail::ASCII);
        const QString text = detail()->ruleTextView()->toPlainText();
        // Spaces inside the braces are dropped, and each line ends with a space before the
        // newline.
        QVERIFY2(text.contains("$a = {4D5A??90[2-4](41|42)} \n"), qPrintable(text));
        QVERIFY2(text.contains("$b = \"MZ??~[2-4](A|B)\" \n"), qPrintable(text));
        // Removed so later tests see the four XProtect rules again.
        sharedModel()._yara.queueRemoveRuleFile(path);
        QTRY_COMPARE(shownNames().size(), 4);
    }

    // Text the converter does not keep (comments) and pieces the fixture rules lack.
    void theHighlighterTellsPiecesApart_data() {
        QTest::addColumn<QString>("text");
        QTest::addColumn<QString>("piece");
        QTest::addColumn<QColor>("colour");  // invalid: the text colour
        const QColor keyword = themeColor(&Theme::syntaxKeywordColor);
        const QColor string = themeColor(&Theme::syntaxStringColor);
        const QColor comment = themeColor(&Theme::syntaxCommentColor);
        const QColor number = themeColor(&Theme::syntaxNumberColor);
        // This line serves three rows, each checking one piece. The escaped slashes inside the
        // regex must not start a comment, yet the real "//" after nocase does.
        QTest::newRow("regex with slashes") << R"($r = /a\/\/b/ nocase // why)" << R"(/a\/\/b/)" << string;
        QTest::newRow("modifier after a regex") << R"($r = /a\/\/b/ nocase // why)" << "nocase" << keyword;
        QTest::newRow("line comment") << R"($r = /a\/\/b/ nocase // why)" << "// why" << comment;
        QTest::newRow("block comment over lines") << "/* one\ntwo rule */ rule" << "two rule */" << comment;
        QTest::newRow("after the block comment") << "/* one\ntwo rule */ rule X" << "rule" << keyword;
        QTest::newRow("size") << "filesize < 200KB" << "200KB" << number;
        QTest::newRow("hex number") << "uint16(0) == 0x5A4D" << "0x5A4D" << number;
        // A bare "all" before "=" is a meta key, not the keyword, so it gets no colour.
        QTest::newRow("meta key spelling a keyword") << "all = \"x\"" << "all" << QColor();
        QTest::newRow("string count") << "#all > 2" << "#all" << QColor();
        // A name after a module's dot is a field and gets no colour.
        QTest::newRow("module field") << "pe.entrypoint" << "entrypoint" << QColor();
        QTest::newRow("regex after matches") << R"($a matches /x\/\/y/)" << R"(/x\/\/y/)" << string;
    }
    void theHighlighterTellsPiecesApart() {
        QFETCH(QString, text);
        QFETCH(QString, piece);
        QFETCH(QColor, colour);
        QTextDocument document;
        document.documentLayout();  // laid out, as in a view: only then does a change reach the highlighter
        // Constructed with the document as its parent, so the document owns it and deletes it when
        // the document goes out of scope.
        new RuleTextHighlighter(&document);
        document.setPlainText(text);
        // The last place it stands: the rows above put their piece at the end.
        const int at = static_cast<int>(text.lastIndexOf(piece));
        QVERIFY(at >= 0);
        for (int i = at; i < at + piece.size(); ++i) {
            // A newline has no format range in either block, so it is skipped rather than taken
            // for uncoloured text.
            if (text.at(i) == u'\n') continue;
            QCOMPARE(shownColourAt(&document, i), colour);
        }
    }

    void theRuleTextIsMonospaceColouredAndCopied_data() {
        QTest::addColumn<int>("display");
        QTest::addColumn<QString>("piece");    // the first place it stands in the text
        QTest::addColumn<QColor>("colour");  // invalid: the text colour
        const QColor keyword = themeColor(&Theme::syntaxKeywordColor);
        QTest::newRow("rule keyword") << RuleDetail::RAW << "rule" << keyword;
        QTest::newRow("section keyword") << RuleDetail::RAW << "condition" << keyword;
        QTest::newRow("tag") << RuleDetail::RAW << "adware" << QColor();
        QTest::newRow("hex string") << RuleDetail::RAW << "{52414E" << themeColor(&Theme::syntaxHexStringColor);
        QTest::newRow("string identifier") << RuleDetail::RAW << "$h" << QColor();
        // In ASCII the hex string becomes a quoted string and takes the string colour, not the
        // hex-string colour.
        QTest::newRow("converted hex string") << RuleDetail::ASCII << "\"RANSOM\"" << themeColor(&Theme::syntaxStringColor);
    }
    void theRuleTextIsMonospaceColouredAndCopied() {
        QFETCH(int, display);
        QFETCH(QString, piece);
        QFETCH(QColor, colour);
        clickRule("Alpha_Links");
        // Sets the display type directly, without clicking a segment, so each row starts in its
        // own mode.
        detail()->ruleViewTypeStateChange(display);
        QTextEdit* text = detail()->ruleTextView();
        QVERIFY(QFontInfo(text->font()).fixedPitch());
        // The document's default family must be the system's fixed-width font.
        QCOMPARE(text->document()->defaultFont().family(), QFontDatabase::systemFont(QFontDatabase::FixedFont).family());

        // Uses the first occurrence, as the data column's note says, so each piece was chosen to
        // be coloured where it first appears.
        const int at = static_cast<int>(text->toPlainText().indexOf(piece));
        QVERIFY2(at >= 0, qPrintable(text->toPlainText()));
        for (int i = at; i < at + piece.size(); ++i) QCOMPARE(shownColourAt(text->document(), i), colour);

        // Copy takes the text as shown.
        FlatButton* copy = detail()->copyRuleTextButton();
        QCOMPARE(copy->accessibleName(), QStringLiteral("Copy rule text"));
        // Cleared first so text left from earlier cannot pass the comparison.
        QGuiApplication::clipboard()->clear();
        QTest::mouseClick(copy, Qt::LeftButton);
        QCOMPARE(QGuiApplication::clipboard()->text(), text->toPlainText());
        // Back to ASCII, which the rows and tests that follow expect.
        detail()->ruleViewTypeStateChange(RuleDetail::ASCII);
    }
};

TARNWICK_WINDOW_TEST_MAIN(RulesBrowserTest, 2103)
#include "RulesBrowserTest.moc"
