/*
 * Checks the default configuration the program builds. It covers the five sidebar rows, in order,
 * with their storyboards, controller IDs and images; the scan and error-message timeouts; and the
 * rule-file panes whose minimum and maximum widths are equal. It also checks the theme's colours
 * and fonts, and that each notification and update-reason name is spelled as its case.
 */
#include "app/Configuration.h"
#include "app/Constants.h"
#include "models/NotificationNames.h"

#include <gtest/gtest.h>

namespace tarnwick {
namespace {

TEST(Configuration, SidebarHasFiveRowsInOrder) {
    const Configuration configuration;
    const auto& rows = configuration.sidebar.sidebar_rows;
    // ASSERT rather than EXPECT, so that the loop never indexes the five-entry arrays past their
    // end.
    ASSERT_EQ(rows.size(), 5u);
    // The four panels of XProtect's data and the scanner, then the Gatekeeper checks.
    const char* names[] = {"Yara", "Plugins", "Extensions", "Scanner", "Gatekeeper"};
    const char* storyboards[] = {"Yara", "Plugins", "Extensions", "Scans", "GKChecks"};
    const char* controllers[] = {"YaraSplitViewID", "BlacklistedPluginsViewID", "BlacklistedExtensionsViewID",
                                 "ScansPrimarySplitViewControllerID", "GKChecksSplitViewID"};
    const char* images[] = {"yara.svg", "plugin.svg", "extension.svg", "scans.svg", "gatekeeper.svg"};
    for (size_t i = 0; i < rows.size(); ++i) {
        EXPECT_EQ(rows[i].id, "SideBarCellID");
        EXPECT_EQ(rows[i].name, names[i]);
        EXPECT_EQ(rows[i].storyboard, storyboards[i]);
        EXPECT_EQ(rows[i].controller_id, controllers[i]);
        // Every row's image is shipped beside the program.
        ASSERT_TRUE(rows[i].image.has_value()) << names[i];
        // Only the file name is compared, so the test holds wherever the images are installed.
        EXPECT_EQ(rows[i].image->filename(), images[i]);
    }
    // The two timeouts are compared as plain numbers; no units are checked.
    EXPECT_EQ(configuration.yara_scan_timeout, 10000);
    EXPECT_DOUBLE_EQ(configuration.error_msg_timeout, 10.0);
    // The rule-files panes cannot be resized.
    EXPECT_EQ(configuration.yara.yaraFilesMinWidth, configuration.yara.yaraFilesMaxWidth);
    EXPECT_EQ(configuration.scans.scansYaraFilesMinWidth, configuration.scans.scansYaraFilesMaxWidth);
}

TEST(Configuration, ThemeColoursComeFromRgbValues) {
    const Theme2 theme;
    // Components are the 0–255 value divided by 255, e.g. 246 / 255 ≈ 0.965 for each of red, green
    // and blue, with alpha 1.
    EXPECT_DOUBLE_EQ(theme.backgroundColor.red, 246 / 255.0);
    EXPECT_DOUBLE_EQ(theme.backgroundColor.green, 246 / 255.0);
    EXPECT_DOUBLE_EQ(theme.backgroundColor.blue, 246 / 255.0);
    EXPECT_DOUBLE_EQ(theme.backgroundColor.alpha, 1.0);
    // The bold text font is the Medium face and the label font the Bold face.
    EXPECT_EQ(theme.defaultBoldTextFont.name, "Avenir Next Medium");
    EXPECT_EQ(theme.defaultLabelTextFont.name, "Avenir Next Bold");
}

TEST(NotificationNames, EachTextIsItsCaseName) {
    // name() gives back the enumerator's own spelling, for notification names and update reasons
    // alike.
    EXPECT_EQ(name(TarnwickNotificationNames::sideBarTableSelectionNotification), "sideBarTableSelectionNotification");
    EXPECT_EQ(name(TarnwickNotificationNames::yaraFilesUpdateNotification), "yaraFilesUpdateNotification");
    EXPECT_EQ(name(TarnwickNotificationNames::installedExtensionsUpdateNotification),
              "installedExtensionsUpdateNotification");
    EXPECT_EQ(name(UpdateReason::Filter), "Filter");
    EXPECT_EQ(name(UpdateReason::Enriched), "Enriched");
}

}  // namespace
}  // namespace tarnwick
