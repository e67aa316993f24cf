// The plug-in, extension and Gatekeeper panels on a fixture Mac whose XProtect blacklists three
// plug-ins, three Safari extensions and three Gatekeeper checks, with a disabled blacklisted
// plug-in in the machine's folder, an enabled one and a harmless one in the user's, and one
// blacklisted extension among the user's two Safari extensions.
#include "app/TarnwickModel.h"
#include "models/NotificationNames.h"
#include "platform/NotificationCenter.h"
#include "support/WindowFixture.h"
#include "ui/CoreEvents.h"
#include "ui/MainWindow.h"
#include "ui/lists/ExtensionsList.h"
#include "ui/lists/GKChecksList.h"
#include "ui/lists/InstalledCellDelegate.h"
#include "ui/lists/InstalledTableView.h"
#include "ui/lists/ListDetailView.h"
#include "ui/lists/ListPanel.h"
#include "ui/lists/PluginsList.h"
#include "ui/status/StatusStrip.h"
#include "ui/theme/FlatButton.h"
#include "ui/theme/RecordListView.h"
#include "ui/theme/ThemeValues.h"

#include <QLabel>
#include <QLineEdit>
#include <QTemporaryFile>
#include <QTest>

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <map>
#include <memory>
#include <set>
#include <unistd.h>

using namespace tarnwick;
using namespace tarnwick::ui;

namespace {

// The log is read from the environment once, on first use: switch its info channel on before
// anything logs, so the test can see what the tables log.
const bool infoLogging = [] {
    // The third argument 1 replaces any level the caller's environment already set, so the info
    // channel is on even when the test is run with a quieter setting.
    setenv("TARNWICK_LOG", "info", 1);
    // The value itself carries nothing; initTestCase checks it so this initializer is referenced
    // and runs before the model or any table logs.
    return true;
}();

using Dict = PlistValue::Dictionary;
using Array = PlistValue::Array;

// Each identifier below is written into the blacklist by writeFixtureMac, and the expected rows,
// markers and detail values in the tests follow from which of them that function also installs.
const std::string flash = "com.macromedia.Flash Player.plugin";     // installed, disabled, machine-wide
const std::string silverlight = "com.microsoft.SilverlightPlugin";  // installed, enabled, the user's
const std::string java = "com.oracle.java.JavaAppletPlugin";        // not installed
const std::string adobe = "com.adobe.flash";                         // installed extension
const std::string anysearch = "com.anysearchair";                    // not installed
const std::string app = "com.app65867";                              // not installed

// These paths have no leading slash, so that root() / relative in fixturePath appends them to the
// fixture's root; an absolute right-hand side would replace the root instead.
std::string systemPlugins() { return "Library/Internet Plug-Ins/"; }
std::string userPlugins() { return "Users/u/Library/Internet Plug-Ins/"; }
std::string extensionList() { return "Users/u/Library/Safari/Extensions/Extensions.plist"; }

// Expected strings are built through this function so that they match, character for character,
// the full paths the panels show for the same fixture files.
QString fixturePath(const std::string& relative) {
    return QString::fromStdString((test::windowFixture().mac().root() / relative).string());
}
// The plug-in lies in the machine's Disabled Plug-Ins folder, which is why the detail rows below
// expect pluginEnabled=No for it.
QString flashPath() { return fixturePath(systemPlugins() + "Disabled Plug-Ins/Flash Player.plugin/Contents/Info.plist"); }
QString silverlightPath() { return fixturePath(userPlugins() + "Silverlight.plugin/Contents/Info.plist"); }

// Called once from initTestCase, before any Panel asks sharedModel for its lists, so every test
// slot reads the same files.
void writeFixtureMac() {
    const test::FixtureMac& mac = test::windowFixture().mac();
    // The meta plist path is made relative to the root, like every other path passed to
    // writeXmlPlist here.
    const std::string meta = mac.metaPlist().lexically_relative(mac.root()).string();
    // One blacklist entry: the lowest bundle version that is not blacklisted, plus an update flag.
    const auto plugin = [](const char* minimum) {
        return Dict{{"MinimumPlugInBundleVersion", minimum}, {"PlugInUpdateAvailable", true}};
    };
    const auto extension = [](const std::string& id, const char* developer) {
        return Dict{{"CFBundleIdentifier", id}, {"Developer Identifier", developer}};
    };
    // Each of the three sections gets exactly three entries, which is where the count of 3 in
    // eachPanelIsItsMemberWithItsNames and in the search tests comes from.
    mac.dir().writeXmlPlist(
        meta, Dict{{"Version", 2103.0},
                   {"JavaWebComponentVersionMinimum", "1.6.0_45-b06"},
                   {"PlugInBlacklist", Dict{{"10", Dict{{flash, plugin("32.0.0.207")},
                                                        {silverlight, plugin("5.1.50918.0")},
                                                        {java, plugin("1.8.51.16")}}}}},
                   {"ExtensionBlacklist", Dict{{"Extensions", Array{extension(adobe, "E728F995AB"),
                                                                    extension(anysearch, "27AWM25972"),
                                                                    extension(app, "T5PTSKMRT6")}}}},
                   {"GKChecks", Dict{{"CodeSignatureIDs", Array{"org.sample.trojan", "com.example.bad",
                                                                "com.example.evil"}}}}});
    const auto info = [](const std::string& id, const char* version) {
        return Dict{{"CFBundleIdentifier", id}, {"CFBundleVersion", version}, {"CFBundleShortVersionString", version}};
    };
    mac.dir().writeXmlPlist(systemPlugins() + "Disabled Plug-Ins/Flash Player.plugin/Contents/Info.plist",
                            info(flash, "31.0.0.108"));
    mac.dir().writeXmlPlist(userPlugins() + "Silverlight.plugin/Contents/Info.plist", info(silverlight, "5.1.50907.0"));
    // This bundle is not on the blacklist. It adds a third row to the installed plug-ins table but
    // marks no row of the blacklist.
    mac.dir().writeXmlPlist(userPlugins() + "Harmless.plugin/Contents/Info.plist", info("org.example.harmless", "2.0"));
    // Builds one entry of Safari's Extensions.plist under the keys that the installed-extensions
    // table shows as columns.
    const auto installed = [](const std::string& name, const std::string& id, const char* developer, bool enabled) {
        return Dict{{"Apple-signed", false},
                    {"Enabled", enabled},
                    {"Archive File Name", name + ".safariextz"},
                    {"Bundle Directory Name", name + ".safariextension"},
                    {"Bundle Identifier", id},
                    {"Developer Identifier", developer}};
    };
    // Two extensions are installed. Only FlashUpdate carries a blacklisted identifier, and Notes
    // is disabled, which gives the installed table its 2 rows and its Enabled=No cell.
    mac.dir().writeXmlPlist(
        extensionList(),
        Dict{{"Installed Extensions", Array{installed("FlashUpdate", adobe, "E728F995AB", true),
                                             installed("Notes", "org.example.notes", "NOTES12345", false)}}});
}

// Captures what the process writes to stderr while it lives.
class StderrCapture {
public:
    // Opening the temporary file first gives a valid handle. Flushing before dup2 keeps earlier
    // buffered output out of the capture. dup keeps the original descriptor so that restore can
    // put it back.
    StderrCapture() {
        file_.open();
        std::fflush(stderr);
        saved_ = dup(STDERR_FILENO);
        dup2(file_.handle(), STDERR_FILENO);
    }
    // Restoring in the destructor puts stderr back even when a failed QCOMPARE returns early from
    // the test function.
    ~StderrCapture() { restore(); }
    // restore runs before the read, so everything written while redirected has been flushed into
    // the file and nothing later is captured.
    QString text() {
        restore();
        file_.seek(0);
        return QString::fromUtf8(file_.readAll());
    }

private:
    // The check makes restore idempotent, so text() and the destructor can both call it. The flush
    // sends bytes buffered during the capture into the file rather than to the real stderr.
    void restore() {
        if (saved_ < 0) return;
        std::fflush(stderr);
        dup2(saved_, STDERR_FILENO);
        close(saved_);
        saved_ = -1;
    }
    QTemporaryFile file_;
    // -1 means no descriptor is saved, that is, stderr is not redirected.
    int saved_ = -1;
};

// A panel as the window makes it for its sidebar row.
struct Panel {
    // This member is passed to ListPanel by reference and is declared before root. Members are
    // destroyed in reverse order, so it outlives the panel that refers to it.
    CoreEvents events;
    // Owns the panel; the raw pointers below point into its child tree and are only valid while it
    // lives.
    std::unique_ptr<ListPanel> root;
    RecordListView* list = nullptr;
    QLineEdit* search = nullptr;
    FlatButton* count = nullptr;
    ListDetailView* detail = nullptr;
    InstalledTableView* installed = nullptr;

    // Builds the panel as the window would for the named member, then finds its parts with
    // findChild. installed stays null for the Gatekeeper panel, which has no installed table.
    explicit Panel(const QString& member) {
        TarnwickModel& model = sharedModel();
        if (member == "plugins") root = std::make_unique<ListPanel>(pluginsList(model), events, model);
        if (member == "extensions") root = std::make_unique<ListPanel>(extensionsList(model), events, model);
        if (member == "gatekeeper") root = std::make_unique<ListPanel>(gkChecksList(model), events, model);
        list = root->findChild<RecordListView*>();
        search = root->findChild<QLineEdit*>(QStringLiteral("searchField"));
        count = root->findChild<ListLeftView*>()->countButton();
        detail = root->findChild<ListDetailView*>();
        installed = root->findChild<InstalledTableView*>();
    }

    // Marked nodiscard so each caller must check that the window was actually exposed before
    // clicking or grabbing pixels.
    [[nodiscard]] bool show() {
        root->resize(1000, 640);
        root->show();
        return QTest::qWaitForWindowExposed(root.get());
    }

    // Reads column 0 of the list's current model, so after a search it returns only the rows that
    // are still shown, in their displayed order.
    QStringList names() const {
        QStringList shown;
        for (int row = 0; row < list->model()->rowCount(); ++row)
            shown << list->model()->index(row, 0).data(Qt::DisplayRole).toString();
        return shown;
    }
    // Returns -1 when the name is not shown; callers check for row >= 0 before using it.
    int rowOf(const std::string& name) const { return names().indexOf(QString::fromStdString(name)); }
    // A missing label yields text that names the outlet, so a failing QCOMPARE says which field is
    // absent instead of dereferencing null.
    QString value(const QString& outlet) const {
        auto* field = detail->findChild<QLabel*>(outlet);
        return field ? field->text() : QStringLiteral("<no field %1>").arg(outlet);
    }
    // The column is looked up by identifier through columnOf, so cells are found however the
    // columns are ordered, which matters once a column is inserted in
    // installedTablesChooseCellsByColumnIdentifier.
    QString cell(int row, const QString& identifier) const {
        QAbstractItemModel* model = installed->model();
        return model->index(row, installed->tableModel()->columnOf(identifier)).data().toString();
    }
    // Linear scan over the installed table; returns the first row whose cell in the given column
    // equals text, or -1.
    int installedRowOf(const QString& text, const QString& identifier) const {
        for (int row = 0; row < installed->model()->rowCount(); ++row)
            if (cell(row, identifier) == text) return row;
        return -1;
    }
};

}  // namespace

class ListPanelsTest : public QObject {
    Q_OBJECT

private slots:
    // Runs before every other slot, so the fixture files exist before the first Panel is built.
    void initTestCase() {
        QVERIFY(infoLogging);
        writeFixtureMac();
    }

    // One row per panel. entries is 3 for each because writeFixtureMac writes three entries into
    // each blacklist section.
    void eachPanelIsItsMemberWithItsNames_data() {
        QTest::addColumn<QString>("member");
        QTest::addColumn<QString>("search");
        QTest::addColumn<QString>("list");
        QTest::addColumn<QString>("installed");  // empty: no installed table
        QTest::addColumn<int>("entries");
        QTest::newRow("plug-ins") << "plugins" << "Search plug-ins" << "Blacklisted plug-ins" << "Installed plug-ins" << 3;
        QTest::newRow("extensions") << "extensions" << "Search extensions" << "Blacklisted extensions"
                                    << "Installed extensions" << 3;
        QTest::newRow("gatekeeper") << "gatekeeper" << "Search Gatekeeper checks" << "Gatekeeper checks" << "" << 3;
    }
    void eachPanelIsItsMemberWithItsNames() {
        QFETCH(QString, member);
        QFETCH(QString, search);
        QFETCH(QString, list);
        QFETCH(QString, installed);
        QFETCH(int, entries);
        Panel panel(member);
        // The root's object name ties each panel to its member; at() would throw for an unknown
        // member.
        const std::map<QString, QString> panelNames = {{"plugins", "pluginsSplitViewController"},
                                                       {"extensions", "extensionsSplitViewController"},
                                                       {"gatekeeper", "gkChecksSplitViewController"}};
        QCOMPARE(panel.root->objectName(), panelNames.at(member));
        QVERIFY(panel.list && panel.search && panel.count && panel.detail);
        QCOMPARE(panel.search->accessibleName(), search);
        QCOMPARE(panel.list->accessibleName(), list);
        QVERIFY(!panel.count->accessibleName().isEmpty());
        // An installed table exists exactly when the data row names one, so for the Gatekeeper
        // panel this requires a null pointer.
        QCOMPARE(panel.installed != nullptr, !installed.isEmpty());
        if (panel.installed) QCOMPARE(panel.installed->accessibleName(), installed);
        // The list is there at once, before any update notification.
        QCOMPARE(panel.list->model()->rowCount(), entries);
        // The count button shows the number of listed rows as plain text.
        QCOMPARE(panel.count->text(), QString::number(entries));

        // The status strip is shown without its pane toggle.
        QVERIFY(panel.show());
        auto* strip = panel.root->findChild<StatusStrip*>();
        QVERIFY(strip && strip->isVisible());
        // The strip keeps its pane toggle as a child but hides it in these panels.
        QVERIFY(!strip->findChild<FlatButton*>(QStringLiteral("toggleRightButton"))->isVisible());
    }

    // What the detail says of a chosen entry, value by value (outlet=value).
    void theDetailTellsWhetherAndHowAnEntryIsInstalled_data() {
        QTest::addColumn<QString>("member");
        QTest::addColumn<QString>("entry");
        QTest::addColumn<QStringList>("values");
        // The installed version comes from the bundle's Info.plist and the minimum from the
        // blacklist entry, so the two values differ here.
        QTest::newRow("installed, disabled plug-in")
            << "plugins" << QString::fromStdString(flash)
            << QStringList{"installedTextField=Yes", "installedVersionTextField=31.0.0.108",
                           "minimumVersionTextField=32.0.0.207", "pluginEnabled=No",
                           "pluginFilePathTextField=" + flashPath()};
        QTest::newRow("installed, enabled plug-in")
            << "plugins" << QString::fromStdString(silverlight)
            << QStringList{"installedTextField=Yes", "installedVersionTextField=5.1.50907.0",
                           "minimumVersionTextField=5.1.50918.0", "pluginEnabled=Yes",
                           "pluginFilePathTextField=" + silverlightPath()};
        // Java is blacklisted but has no bundle in the fixture, so every installation field reads
        // N/A while the minimum still comes from the blacklist.
        QTest::newRow("plug-in not installed")
            << "plugins" << QString::fromStdString(java)
            << QStringList{"installedTextField=No", "installedVersionTextField=N/A", "minimumVersionTextField=1.8.51.16",
                           "pluginEnabled=N/A", "pluginFilePathTextField=N/A"};
        // An installed extension's path is the Extensions.plist that lists it, not a bundle of its
        // own.
        QTest::newRow("installed extension")
            << "extensions" << QString::fromStdString(adobe)
            << QStringList{"developerIDTextField=E728F995AB", "extensionInstalledTextField=Yes",
                           "extensionFilePathTextField=" + fixturePath(extensionList())};
        QTest::newRow("extension not installed")
            << "extensions" << QString::fromStdString(anysearch)
            << QStringList{"developerIDTextField=27AWM25972", "extensionInstalledTextField=No",
                           "extensionFilePathTextField=N/A"};
        // A Gatekeeper check has no detail fields besides its title, so fieldCount must be 0.
        QTest::newRow("gatekeeper check") << "gatekeeper" << "com.example.evil" << QStringList{};
    }
    void theDetailTellsWhetherAndHowAnEntryIsInstalled() {
        QFETCH(QString, member);
        QFETCH(QString, entry);
        QFETCH(QStringList, values);
        Panel panel(member);
        QVERIFY(panel.show());
        // The row is clicked at the centre of its visual rect, so the choice goes through the
        // mouse path rather than a direct setCurrentIndex.
        const int row = panel.rowOf(entry.toStdString());
        QVERIFY(row >= 0);
        QTest::mouseClick(panel.list->viewport(), Qt::LeftButton, {},
                          panel.list->visualRect(panel.list->model()->index(row, 0)).center());
        QCOMPARE(panel.detail->titleTextField()->text(), entry);
        // Requiring the field count to equal the number of expected values rules out extra fields
        // beyond those listed.
        QCOMPARE(panel.detail->fieldCount(), size_t(values.size()));
        for (const QString& expected : values) {
            // section('=', 1) keeps everything after the first '=', so a value that itself
            // contains '=' stays whole: "pluginFilePathTextField=/a=b" gives the outlet
            // pluginFilePathTextField and the value /a=b.
            const QString outlet = expected.section('=', 0, 0);
            QCOMPARE(panel.value(outlet), expected.section('=', 1));
            // Values are for copying into a report.
            QVERIFY(panel.detail->findChild<QLabel*>(outlet)->textInteractionFlags() & Qt::TextSelectableByMouse);
        }
    }

    // The detail keeps a row position rather than an identifier. With Java first, Silverlight sits
    // at row 1 or 2, and the search for "oracle" leaves only Java at row 0.
    void theDetailFollowsItsPositionAcrossSearches() {
        Panel panel("plugins");
        QVERIFY(panel.show());
        // Sorted by the descriptions' revision, Java comes first.
        const int row = panel.rowOf(silverlight);
        QVERIFY(row > 0);
        panel.list->setCurrentIndex(panel.list->model()->index(row, 0));
        QCOMPARE(panel.detail->titleTextField()->text(), QString::fromStdString(silverlight));

        // A search that leaves fewer rows than the position shows nothing...
        QTest::keyClicks(panel.search, "oracle");
        QTRY_COMPARE(panel.list->model()->rowCount(), 1);
        QCOMPARE(panel.detail->titleTextField()->text(), QString());
        QCOMPARE(panel.value("installedTextField"), QString());
        QVERIFY(panel.detail->hintTextField()->isVisible());
        // ...and the whole list again shows the entry at that position, selected in the list too.
        panel.search->clear();
        // Once all three rows are back, the stored position points at Silverlight again.
        QTRY_COMPARE(panel.list->model()->rowCount(), 3);
        QCOMPARE(panel.detail->titleTextField()->text(), QString::fromStdString(silverlight));
        QCOMPARE(panel.list->selectedRow(), row);
    }

    // The detail follows its own list's rowChosen alone: a row outside the list, a choice in
    // another panel's list, and the selection notice the lists once posted on the core's bus change
    // nothing.
    void aRowOutsideTheListOrFromAnotherListChangesNothing() {
        // Two panels of the same kind are built and not shown; the signals below are emitted
        // directly, so no exposure is needed.
        Panel panel("plugins");
        Panel other("plugins");
        const int row = panel.rowOf(flash);
        panel.list->setCurrentIndex(panel.list->model()->index(row, 0));
        const std::string selection = name(TarnwickNotificationNames::pluginsTableSelectionNotification);
        NotificationCenter& center = NotificationCenter::defaultCenter();
        // This gives a valid row other than row: if Flash is at row 2, elsewhere is (2 + 1) % 3 =
        // 0.
        const int elsewhere = (row + 1) % 3;
        center.post(selection);
        center.post(selection, {}, UserInfo{{"index", elsewhere}});
        // 3 is one past the last of the three rows, and -1 is no row; neither may clear or change
        // the detail.
        emit panel.list->rowChosen(3);
        emit panel.list->rowChosen(-1);
        emit other.list->rowChosen(elsewhere);
        // The detail still shows Flash, chosen through setCurrentIndex above, after every one of
        // the posts and emits.
        QCOMPARE(panel.detail->titleTextField()->text(), QString::fromStdString(flash));
        // The other panel's detail heard its own list.
        QVERIFY(!other.detail->titleTextField()->text().isEmpty());
    }

    // Matching ignores case: MICROSOFT finds Silverlight's identifier. com.a matches
    // com.adobe.flash, com.anysearchair and com.app65867, so 3 rows remain. any keeps only
    // com.anysearchair. example keeps the two com.example checks but not org.sample.trojan.
    void searchNarrowsTheListAndItsCountTogether_data() {
        QTest::addColumn<QString>("member");
        QTest::addColumn<QString>("text");
        QTest::addColumn<int>("shown");
        QTest::newRow("plug-ins") << "plugins" << "MICROSOFT" << 1;
        QTest::newRow("plug-ins, no match") << "plugins" << "nothing like it" << 0;
        QTest::newRow("extensions") << "extensions" << "com.a" << 3;
        QTest::newRow("extensions, narrower") << "extensions" << "any" << 1;
        QTest::newRow("gatekeeper") << "gatekeeper" << "example" << 2;
    }
    void searchNarrowsTheListAndItsCountTogether() {
        QFETCH(QString, member);
        QFETCH(QString, text);
        QFETCH(int, shown);
        Panel panel(member);
        QVERIFY(panel.show());
        QCOMPARE(panel.list->model()->rowCount(), 3);
        QTest::keyClicks(panel.search, text);
        QTRY_COMPARE(panel.list->model()->rowCount(), shown);
        QCOMPARE(panel.count->text(), QString::number(shown));
        // Every remaining name must contain the search text in any case; the message names the row
        // that does not.
        for (const QString& name : panel.names()) QVERIFY2(name.contains(text, Qt::CaseInsensitive), qPrintable(name));
        // Rows are numbered from 1 in the narrowed list too.
        if (shown > 0) QCOMPARE(panel.list->model()->index(0, 0).data(IndexRole).toString(), QStringLiteral("1"));

        // Clearing the field brings back all three rows and resets the count with them.
        panel.search->clear();
        QTRY_COMPARE(panel.list->model()->rowCount(), 3);
        QCOMPARE(panel.count->text(), QStringLiteral("3"));
    }

    // A Gatekeeper check has nothing for a second line: its row is the identifier alone, drawn in
    // the middle of the row, with no stand-in dash under it.
    void aGatekeeperRowIsItsIdentifierAlone() {
        Panel panel("gatekeeper");
        QVERIFY(panel.show());
        // The rows are sorted by identifier, not kept in the order the blacklist lists them, where
        // org.sample.trojan comes first.
        QCOMPARE(panel.names(), (QStringList{"com.example.bad", "com.example.evil", "org.sample.trojan"}));
        for (int row = 0; row < 3; ++row) {
            const QModelIndex index = panel.list->model()->index(row, 0);
            QCOMPARE(index.data(DateRole).toString(), QString());
            QCOMPARE(index.data(SecondaryRole).toString(), QString());
            QCOMPARE(index.data(IndexRole).toString(), QString::number(row + 1));
        }
        // The name's ink lies about the row's middle (the number column and hairline aside).
        const QRect cell = panel.list->visualRect(panel.list->model()->index(0, 0));
        // The grab is in device pixels, so every offset in points below is scaled by
        // devicePixelRatio.
        const QImage drawn = panel.list->viewport()->grab(cell).toImage();
        const qreal ratio = drawn.devicePixelRatio();
        // top starts past the last row and bottom before the first, so if no dark pixel is found
        // the bottom > top check fails.
        int top = drawn.height(), bottom = -1;
        for (int y = 0; y < drawn.height() - 2 * ratio; ++y)
            for (int x = int(60 * ratio); x < drawn.width(); ++x)
                if (qGray(drawn.pixel(x, y)) < 128) {
                    top = std::min(top, y);
                    bottom = std::max(bottom, y);
                }
        QVERIFY(bottom > top);
        // The middle of the ink must be within 3 points of the image's middle. For example, with
        // ratio 2, a height of 88 and ink from 30 to 58, the middle is 44 against 44.
        QVERIFY2(std::abs((top + bottom) / 2 - drawn.height() / 2) <= 3 * ratio,
                 qPrintable(QStringLiteral("ink from %1 to %2 of %3").arg(top).arg(bottom).arg(drawn.height())));
    }

    // The lists that mark what is installed say under the list what the mark means.
    void theInstalledMarkerHasALegendUnderTheList() {
        // Only these two panels mark installed entries, so only they are expected to carry a
        // legend.
        for (const QString& member : {QStringLiteral("plugins"), QStringLiteral("extensions")}) {
            Panel panel(member);
            QVERIFY(panel.show());
            QWidget* legend = panel.root->findChild<ListLeftView*>()->legend();
            QVERIFY(legend && legend->isVisible());
            auto* text = legend->findChild<QLabel*>(QStringLiteral("installedLegendTextField"));
            QCOMPARE(text->text(), QStringLiteral("Installed on this Mac"));
            // Under the list, not beside or over it.
            QVERIFY(legend->geometry().top() >= panel.list->geometry().bottom());
        }
        Panel checks("gatekeeper");
        // The Gatekeeper panel's list view returns no legend at all, not merely a hidden one.
        QVERIFY(!checks.root->findChild<ListLeftView*>()->legend());
    }

    void theInstalledMarkerIsExactlyOnInstalledEntries_data() {
        QTest::addColumn<QString>("member");
        QTest::addColumn<QStringList>("installed");
        QTest::addColumn<QStringList>("places");
        // The places run parallel to the installed names: places[i] is where installed[i] lives.
        QTest::newRow("plug-ins") << "plugins" << QStringList{QString::fromStdString(flash), QString::fromStdString(silverlight)}
                                  << QStringList{flashPath(), silverlightPath()};
        QTest::newRow("extensions") << "extensions" << QStringList{QString::fromStdString(adobe)}
                                    << QStringList{"FlashUpdate.safariextz in " + fixturePath(extensionList())};
        QTest::newRow("gatekeeper") << "gatekeeper" << QStringList{} << QStringList{};
    }
    void theInstalledMarkerIsExactlyOnInstalledEntries() {
        QFETCH(QString, member);
        QFETCH(QStringList, installed);
        QFETCH(QStringList, places);
        Panel panel(member);
        for (int row = 0; row < panel.list->model()->rowCount(); ++row) {
            const QModelIndex index = panel.list->model()->index(row, 0);
            // which is the entry's position in the installed list, or -1. A row is marked, and
            // gets a tooltip, exactly when it is found there.
            const int which = installed.indexOf(index.data(Qt::DisplayRole).toString());
            QCOMPARE(index.data(MarkedRole).toBool(), which >= 0);
            const QString tip = index.data(Qt::ToolTipRole).toString();
            QCOMPARE(tip, which >= 0 ? "Installed on this Mac: " + places[which] : QString());
            // Screen readers get the same text as the tooltip through the accessible description.
            QCOMPARE(index.data(Qt::AccessibleDescriptionRole).toString(), tip);
        }
    }

    // The installed tables pick each cell by its column's identifier; one they do not know logs
    // and stays empty while the others are still filled.
    void installedTablesChooseCellsByColumnIdentifier_data() {
        QTest::addColumn<QString>("member");
        QTest::addColumn<QString>("keyColumn");  // finds the row
        QTest::addColumn<QString>("key");
        QTest::addColumn<QStringList>("cells");  // identifier=text
        // Each row is found by its bundle identifier column; the remaining cells are then checked
        // by identifier, not by position.
        QTest::newRow("plug-ins") << "plugins" << "TableInstalledPluginsBundleIDID" << QString::fromStdString(flash)
                                  << QStringList{"TableInstalledPluginsDisabledID=No",
                                                 "TableInstalledPluginsBundleVersionID=31.0.0.108",
                                                 "TableInstalledPluginsBundlePathID=" + flashPath(),
                                                 "TableInstalledPluginsSystemInstallID=Yes"};
        QTest::newRow("user's plug-in") << "plugins" << "TableInstalledPluginsBundleIDID"
                                        << QString::fromStdString(silverlight)
                                        << QStringList{"TableInstalledPluginsDisabledID=Yes",
                                                       "TableInstalledPluginsSystemInstallID=No"};
        QTest::newRow("extensions") << "extensions" << "TableInstalledExtensionsBundleIDID"
                                    << "org.example.notes"
                                    << QStringList{"TableInstalledExtensionsSignedID=No",
                                                   "TableInstalledExtensionsEnabledID=No",
                                                   "TableInstalledExtensionsArchiveFileNameID=Notes.safariextz",
                                                   "TableInstalledExtensionsBundleDirectoryNameID=Notes.safariextension",
                                                   "TableInstalledExtensionsDeveloperIDID=NOTES12345"};
    }
    // At the window's default size the installed tables show every cell whole, without scrolling
    // sideways; only a plug-in's own path may be cut (in its middle). The property list the
    // extensions are listed in is named once, above their table, not on every row.
    void installedTablesFitTheirColumnsAtTheDefaultSize() {
        for (const QString& member : {QStringLiteral("plugins"), QStringLiteral("extensions")}) {
            Panel panel(member);
            // The panel's share of the window: all but the sidebar and the menu bar.
            panel.root->resize(MainWindow::defaultSize() - QSize(91, 30));
            panel.root->show();
            QVERIFY(QTest::qWaitForWindowExposed(panel.root.get()));
            QAbstractItemModel* model = panel.installed->model();
            // The list keeps its width; the detail takes the rest.
            QTRY_VERIFY(panel.installed->viewport()->width() > 600);
            // Cell text is measured with the theme's table text font.
            const QFontMetrics cells(themeFont(&Theme::defaultTableTextFont));
            int total = 0;
            for (int column = 0; column < model->columnCount(); ++column) {
                const int width = panel.installed->columnWidth(column);
                total += width;
                // Only the Path column is exempt from the fit check, since a path may be cut in
                // its middle.
                if (model->headerData(column, Qt::Horizontal).toString() == QStringLiteral("Path")) continue;
                for (int row = 0; row < model->rowCount(); ++row) {
                    const QString text = model->index(row, column).data().toString();
                    // A cell fits when its text advance plus the delegate's padding on both sides
                    // is no wider than its column.
                    QVERIFY2(cells.horizontalAdvance(text) + 2 * InstalledCellDelegate::padding <= width,
                             qPrintable(member + ": " + text + " is cut"));
                }
            }
            // The sum of the column widths may exceed the viewport by at most one pixel, so no
            // sideways scrolling is needed.
            QVERIFY(total <= panel.installed->viewport()->width() + 1);
            QLabel* source = panel.detail->installedSourceTextField();
            if (member == "extensions") {
                QVERIFY(source->isVisible());
                // The extensions' source plist is named once in this label above the table; the
                // loop below checks that no column repeats it on every row.
                QCOMPARE(source->text(), "Listed in " + fixturePath(extensionList()));
                for (int column = 0; column < model->columnCount(); ++column)
                    QVERIFY(model->headerData(column, Qt::Horizontal).toString() != QStringLiteral("Listed in"));
            } else {
                QVERIFY(!source->isVisible());
            }
        }
    }

    void installedTablesChooseCellsByColumnIdentifier() {
        QFETCH(QString, member);
        QFETCH(QString, keyColumn);
        QFETCH(QString, key);
        QFETCH(QStringList, cells);
        Panel panel(member);
        // Plug-ins give three rows (Flash, Silverlight and Harmless) and extensions two
        // (FlashUpdate and Notes); the count field must agree with the table.
        QCOMPARE(panel.installed->model()->rowCount(), member == "plugins" ? 3 : 2);
        QCOMPARE(panel.detail->installedCountTextField()->text(),
                 QString::number(panel.installed->model()->rowCount()));
        // The same lookup by identifier runs before and after a column is inserted, so the cells
        // must be unchanged by the shift.
        const auto check = [&] {
            const int row = panel.installedRowOf(key, keyColumn);
            QVERIFY(row >= 0);
            for (const QString& cell : cells) QCOMPARE(panel.cell(row, cell.section('=', 0, 0)), cell.section('=', 1));
        };
        check();

        std::vector<InstalledColumn> columns = panel.installed->tableModel()->columns();
        // Every column has an identifier of its own.
        std::set<QString> identifiers;
        for (const InstalledColumn& column : columns) identifiers.insert(column.identifier);
        // The set holds one copy of each identifier, so equal sizes mean no two columns share an
        // identifier.
        QCOMPARE(identifiers.size(), columns.size());
        // The unknown column goes in at index 1 and pushes every later column one place to the
        // right.
        columns.insert(columns.begin() + 1, {"TableInstalledWhateverID", "Whatever"});
        QString logged;
        {
            // The capture covers only setColumns and the read of the new cell, so the log line is
            // caught whether it is written when the columns are set or when the cell is asked for.
            StderrCapture capture;
            panel.installed->setColumns(columns);
            // Column 1 is the inserted column, so its cell must be empty.
            QCOMPARE(panel.installed->model()->index(0, 1).data().toString(), QString());
            logged = capture.text();
        }
        // The line is only written because infoLogging switched the info channel on before
        // anything logged.
        QVERIFY2(logged.contains("Unknown column identifier TableInstalledWhateverID"), qPrintable(logged));
        check();
    }
};

TARNWICK_WINDOW_TEST_MAIN(ListPanelsTest, 2103)
#include "ListPanelsTest.moc"
