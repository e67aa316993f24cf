// The compare window on two fixture releases: every kind of change listed in its table (sortable,
// with its accessible names), the chosen rule's unified diff below, and an unreadable release
// said in the status line. Kept releases and the Mac's bundle are offered as choices.
#include "support/WindowFixture.h"
#include "ui/compare/CompareWindow.h"
#include "ui/compare/ReleaseChangesModel.h"

#include <QComboBox>
#include <QLabel>
#include <QPlainTextEdit>
#include <QTableView>
#include <QTest>

using namespace tarnwick;
using namespace tarnwick::ui;
using Dict = PlistValue::Dictionary;
using Array = PlistValue::Array;

namespace {

// A bundle's Contents/Resources of a release: its version, rules, blacklists and checks.
void writeRelease(const test::TempDir& dir, const std::string& bundle, int64_t version, const std::string& rules,
                  Dict plugins, Array extensions, Array checks, const std::string& java) {
    // The rules file is written as given, so each test decides exactly which rules the two
    // releases share, drop, add or change.
    dir.write(bundle + "/Contents/Resources/XProtect.yara", rules);
    // Each list sits under its own nesting: plug-ins under the "10" key of PlugInBlacklist,
    // extensions under Extensions, and checks under CodeSignatureIDs; the dictionaries and arrays
    // are moved in, so the caller's copies are spent.
    dir.writeXmlPlist(bundle + "/Contents/Resources/XProtect.meta.plist",
                      Dict{{"Version", version},
                           {"JavaWebComponentVersionMinimum", java},
                           {"PlugInBlacklist", Dict{{"10", std::move(plugins)}}},
                           {"ExtensionBlacklist", Dict{{"Extensions", std::move(extensions)}}},
                           {"GKChecks", Dict{{"CodeSignatureIDs", std::move(checks)}}}});
}

// A plug-in entry carries only its minimum version, which the table shows as "minimum 1.0" or
// "minimum 1.0 → 2.0".
PlistValue plugin(const std::string& minimum) { return Dict{{"MinimumPlugInBundleVersion", minimum}}; }
// An extension entry pairs its identifier with a developer, so a changed developer alone makes a
// Changed row such as "developer AAA → BBB".
PlistValue extension(const std::string& id, const std::string& developer) {
    return Dict{{"CFBundleIdentifier", id}, {"Developer Identifier", developer}};
}

// Flattens the table into one string per row by reading the model the view itself shows, so a sort
// made through the view changes the order returned here.
QStringList rows(const CompareWindow& window) {
    QStringList out;
    const QAbstractItemModel* shown = window.changesTable()->model();
    for (int row = 0; row < shown->rowCount(); ++row) {
        QStringList cells;
        // Reads the display text of each cell, so an empty details column leaves a trailing "| ",
        // as in "Rule | Added | Fresh | ".
        for (int column = 0; column < shown->columnCount(); ++column) cells << shown->index(row, column).data().toString();
        out << cells.join(" | ");
    }
    return out;
}

}  // namespace

// releases_ is written once in initTestCase and read by every test that names a bundle path.
class CompareWindowTest : public QObject {
    Q_OBJECT

    test::TempDir releases_;

private slots:
    void initTestCase() {
        // In the old release, Kept stays, Changed holds "old", and Gone is dropped later; flash
        // needs 1.0 and java 7; adware comes from AAA; it has check.one and check.two, and Java
        // 1.6.
        writeRelease(releases_, "old/XProtect.bundle", 2158,
                     "rule Kept { condition: true }\n"
                     "rule Changed { strings: $a = \"old\" condition: $a }\n"
                     "rule Gone { condition: false }\n",
                     Dict{{"com.example.flash", plugin("1.0")}, {"com.example.java", plugin("7")}},
                     Array{extension("com.example.adware", "AAA")}, Array{"check.one", "check.two"}, "1.6");
        // Against the old release this adds Fresh, silverlight, miner and check.three, drops Gone,
        // java and check.one, and changes Changed, flash 1.0→2.0, adware AAA→BBB and Java 1.6→1.7;
        // Kept and check.two are equal in both, so they make no row.
        writeRelease(releases_, "new/XProtect.bundle", 2166,
                     "rule Kept { condition: true }\n"
                     "rule Changed { strings: $a = \"new\" condition: $a }\n"
                     "rule Fresh { condition: false }\n",
                     Dict{{"com.example.flash", plugin("2.0")}, {"com.example.silverlight", plugin("5")}},
                     Array{extension("com.example.adware", "BBB"), extension("com.example.miner", "CCC")},
                     Array{"check.two", "check.three"}, "1.7");
    }

    void listsEveryChangeAndTheChosenRulesDiff() {
        CompareWindow* window = CompareWindow::open(QString::fromStdString((releases_ / "old/XProtect.bundle").string()),
                                                    QString::fromStdString((releases_ / "new/XProtect.bundle").string()),
                                                    nullptr);
        // The accessible names are checked before the comparison finishes, so they must be set
        // when the window opens.
        QCOMPARE(window->accessibleName(), QStringLiteral("Compare releases"));
        QCOMPARE(window->changesTable()->accessibleName(), QStringLiteral("Changes"));
        QCOMPARE(window->ruleChangesView()->accessibleName(), QStringLiteral("Rule changes"));
        // The comparison runs while the event loop turns; status and rows are read only once
        // comparing() is false, waiting up to 20 seconds.
        QTRY_VERIFY_WITH_TIMEOUT(!window->comparing(), 20000);
        QVERIFY2(window->statusLabel()->text().contains("2158 → 2166"), qPrintable(window->statusLabel()->text()));
        // Rows are grouped by kind (rules, plug-ins, extensions, checks, Java) and, within each
        // kind, listed as Added, then Removed, then Changed; nothing was removed from the
        // extensions, so they have no Removed row.
        const QStringList expected = {
            "Rule | Added | Fresh | ",
            "Rule | Removed | Gone | ",
            "Rule | Changed | Changed | text changed",
            "Plug-in | Added | com.example.silverlight | minimum 5",
            "Plug-in | Removed | com.example.java | minimum 7",
            "Plug-in | Changed | com.example.flash | minimum 1.0 → 2.0",
            "Extension | Added | com.example.miner | developer CCC",
            "Extension | Changed | com.example.adware | developer AAA → BBB",
            "Gatekeeper check | Added | check.three | ",
            "Gatekeeper check | Removed | check.one | ",
            "Java minimum | Changed | Java web components | minimum 1.6 → 1.7",
        };
        QCOMPARE(rows(*window), expected);

        // The first row is chosen: an added rule shows its whole text as added lines.
        QVERIFY(window->ruleChangesView()->toPlainText().contains("+rule Fresh"));
        // Before any sort, row 2 is the changed rule, whose diff is headed "--- before/Changed"
        // and holds both the old and the new string.
        window->changesTable()->selectRow(2);
        const QString diff = window->ruleChangesView()->toPlainText();
        QVERIFY2(diff.contains("--- before/Changed") && diff.contains("-") && diff.contains("\"old\"") &&
                     diff.contains("+") && diff.contains("\"new\""),
                 qPrintable(diff));
        // A row that is no rule has no diff.
        window->changesTable()->selectRow(5);
        // Row 5 is the flash plug-in change, which has no rule text, so the view is emptied.
        QVERIFY(window->ruleChangesView()->toPlainText().isEmpty());

        // A header click sorts; the diff follows the row chosen, not its position.
        window->changesTable()->sortByColumn(ReleaseChangesModel::NameColumn, Qt::AscendingOrder);
        // "Changed" sorts ahead of every other name, whether or not case is ignored, so the
        // changed rule moves from row 2 to row 0.
        QCOMPARE(rows(*window).first(), QStringLiteral("Rule | Changed | Changed | text changed"));
        window->changesTable()->selectRow(0);
        // Row 0 held Fresh before the sort; finding "new" here shows the diff is chosen by the
        // row's change, not by its old position.
        QVERIFY(window->ruleChangesView()->toPlainText().contains("\"new\""));
        window->close();
    }

    // "nowhere" is never written, so only the second release fails to load.
    void anUnreadableReleaseIsSaidAndListsNothing() {
        CompareWindow* window = CompareWindow::open(QString::fromStdString((releases_ / "old/XProtect.bundle").string()),
                                                    QString::fromStdString((releases_ / "nowhere").string()), nullptr);
        QTRY_VERIFY_WITH_TIMEOUT(!window->comparing(), 20000);
        QVERIFY2(window->statusLabel()->text().startsWith("The second release cannot be read"),
                 qPrintable(window->statusLabel()->text()));
        // Even though the first release loaded, a failed second release leaves the model itself
        // with no rows.
        QCOMPARE(window->changesModel()->rowCount(), 0);
        window->close();
    }

    void offersTheMacsBundleAndTheKeptReleases() {
        const test::TempDir& data = test::windowFixture().data();
        // Kept releases are found by folder under share/tarnwick/releases; an empty rules file is
        // enough for each to be offered.
        data.write("share/tarnwick/releases/2160/XProtect.bundle/Contents/Resources/XProtect.yara", "");
        data.write("share/tarnwick/releases/2170/XProtect.bundle/Contents/Resources/XProtect.yara", "");
        // Empty paths leave the window to choose both releases itself.
        CompareWindow* window = CompareWindow::open({}, {}, nullptr);
        QStringList choices;
        for (int i = 0; i < window->beforeField()->count(); ++i) choices << window->beforeField()->itemText(i);
        // The Mac's bundle comes first and the kept releases follow newest first, so 2170 comes
        // before 2160 even though 2160 was written first.
        QCOMPARE(choices.size(), 3);
        QVERIFY(choices[0].startsWith("This Mac's XProtect"));
        QVERIFY(choices[1].startsWith("Kept release 2170"));
        QVERIFY(choices[2].startsWith("Kept release 2160"));
        // With nothing named, the Mac's bundle is compared with the newest kept release.
        QCOMPARE(window->beforeField()->currentIndex(), 0);
        QCOMPARE(window->afterField()->currentIndex(), 1);
        // The default choice starts a comparison, so the test waits for it to finish before
        // closing.
        QTRY_VERIFY_WITH_TIMEOUT(!window->comparing(), 20000);
        window->close();
    }
};

TARNWICK_WINDOW_TEST_MAIN(CompareWindowTest, 2158)
#include "CompareWindowTest.moc"
