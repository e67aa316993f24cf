/*
 * Builds the one theme in use from plain 0xRRGGBB colour values and font names with point sizes.
 * `fromRgbValue` turns each packed integer into channels between 0 and 1. `Theme2` fills every
 * colour and font of the base `Theme` record with it.
 */
#include "app/Theme.h"

namespace tarnwick {

Color Color::fromRgbValue(uint32_t rgb, double alpha) {
    // Each byte is shifted down and masked, so bits above the low 24 are ignored. Alpha passes
    // through unchecked. For example, 0x232B3B gives red 35/255 ≈ 0.137, green 43/255 ≈ 0.169 and
    // blue 59/255 ≈ 0.231.
    return Color{((rgb >> 16) & 0xFF) / 255.0, ((rgb >> 8) & 0xFF) / 255.0, (rgb & 0xFF) / 255.0, alpha};
}

Theme2::Theme2() {
    // One white value is shared by the sidebar text, the logo text and the secondary table.
    const Color white = Color::fromRgbValue(0xFFFFFF);
    backgroundColor = Color::fromRgbValue(0xF6F6F6);
    dividerColor = Color::fromRgbValue(0x232B3B);
    topBoxColor = Color::fromRgbValue(0xECECEC);
    secondBoxColor = Color::fromRgbValue(0xF2F2F2);
    titleBoxColor = Color::fromRgbValue(0xF2F2F2);
    secondaryTitleBoxColor = Color::fromRgbValue(0xE6E6E6);
    // The sidebar background uses the same value as the divider colour, 0x232B3B.
    sidebarBackgroundColor = Color::fromRgbValue(0x232B3B);
    sidebarRowSelectionColor = Color::fromRgbValue(0x3E4654);
    sidebarTextColor = white;
    logoTextColor = white;
    secondaryRowSelectionColor = Color::fromRgbValue(0xE7F2FB);
    secondaryTable = white;
    secondaryRowSelectionLeftBoxColor = Color::fromRgbValue(0xFF7E79);
    // Each at least 4.5:1 against the rule text's white.
    syntaxKeywordColor = Color::fromRgbValue(0x9B2393);
    syntaxStringColor = Color::fromRgbValue(0xC41A16);
    syntaxHexStringColor = Color::fromRgbValue(0x0F68A0);
    syntaxNumberColor = Color::fromRgbValue(0x1C00CF);
    syntaxCommentColor = Color::fromRgbValue(0x5D6C79);
    defaultLabelTextColor = Color::fromRgbValue(0x333333);
    defaultTextColor = Color::fromRgbValue(0x333333);
    defaultLinkColor = Color::fromRgbValue(0x0068DA);  // the standard link blue
    errorTextColor = Color::fromRgbValue(0xB02A1E);    // at least 5.5:1 on the light boxes
    defaultTableCellPrimaryFont = {"Avenir Next Bold", 11};
    defaultTableCellSecondaryFont = {"Avenir Next Medium", 10};
    defaultTitlePrimaryFont = {"Avenir Next Medium", 16};
    defaultTitleSecondaryFont = {"Avenir Next", 14};
    defaultTextFont = {"Avenir Next Medium", 11};
    defaultBoldTextFont = {"Avenir Next Medium", 11};
    defaultLabelTextFont = {"Avenir Next Bold", 11};
    defaultTableTextFont = {"Avenir Next Medium", 11};
}

}  // namespace tarnwick
