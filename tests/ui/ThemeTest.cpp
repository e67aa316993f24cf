// The theme's colour constructors, the rich-text builders, font substitution and the flat button.
#include "app/Constants.h"
#include "app/TarnwickModel.h"
#include "support/WindowFixture.h"
#include "ui/rules/RuleDetail.h"
#include "ui/theme/ColorConstructors.h"
#include "ui/theme/ElidedLabel.h"
#include "ui/theme/FileManager.h"
#include "ui/theme/FlatButton.h"
#include "ui/theme/FontSubstitution.h"
#include "ui/theme/ImageTint.h"
#include "ui/theme/Images.h"
#include "ui/theme/TextBuilders.h"
#include "ui/theme/ThemeValues.h"

#include <QDir>
#include <cmath>
#include <QFileInfo>
#include <QSignalSpy>
#include <QTest>
#include <QUrl>

using namespace tarnwick;
using namespace tarnwick::ui;

namespace {
// Wraps QColor::fromRgbF in an optional so that the rows of the table below can mix colours with
// nullopt.
std::optional<QColor> rgba(float r, float g, float b, float a) { return QColor::fromRgbF(r, g, b, a); }
// Two empty optionals are equal, and a single empty one never is. Otherwise every channel must be
// within 1e-3, which absorbs the rounding of the /255 and /15 fractions.
bool near(const std::optional<QColor>& a, const std::optional<QColor>& b) {
    if (a.has_value() != b.has_value()) return false;
    if (!a) return true;
    return std::abs(a->redF() - b->redF()) < 1e-3 && std::abs(a->greenF() - b->greenF()) < 1e-3 &&
           std::abs(a->blueF() - b->blueF()) < 1e-3 && std::abs(a->alphaF() - b->alphaF()) < 1e-3;
}
}  // namespace

class ThemeTest : public QObject {
    Q_OBJECT
private slots:
    // Given less than its text needs, the label draws the text cut with "…" and offers the whole
    // text as tool tip; with room again it is whole and has none. Its text stays whole throughout.
    void anElidedLabelEndsInAnEllipsisAndTellsTheWholeTextWhenCut() {
        const QString whole = QStringLiteral("Blacklisted Extensions");
        // The label is sized to its size hint, which gives it exactly the room the whole text
        // needs.
        ElidedLabel label(whole);
        label.resize(label.sizeHint());
        label.show();
        QVERIFY(QTest::qWaitForWindowExposed(&label));
        QVERIFY(!label.isElided());
        QCOMPARE(label.shownText(), whole);
        QVERIFY(label.toolTip().isEmpty());
        // The minimum size hint is well below the size hint, so layouts may shrink the label far
        // enough to make it elide.
        QVERIFY(label.minimumSizeHint().width() < label.sizeHint().width() / 4);

        // Half the width forces a cut. QTRY waits for the resize to be handled before the elided
        // state is checked.
        label.resize(label.sizeHint().width() / 2, label.height());
        QTRY_VERIFY(label.isElided());
        QVERIFY(label.shownText().endsWith(QStringLiteral("…")));
        QCOMPARE(label.text(), whole);
        QCOMPARE(label.toolTip(), whole);

        // 10 px of slack beyond the size hint makes sure the whole text fits again.
        label.resize(label.sizeHint().width() + 10, label.height());
        QTRY_VERIFY(!label.isElided());
        QVERIFY(label.toolTip().isEmpty());
    }

    // A name that is not UTF-8 keeps every byte in the URL the file manager is handed.
    void fileUrlsKeepEveryByteOfTheName() {
        // The byte that is not UTF-8 becomes %FF and the space becomes %20. The percent sign
        // itself becomes %25, so a reader of the URL cannot mistake it for an escape.
        QCOMPARE(fileUrlOfPath(QByteArray("/tmp/a\xff b%.yar")), QStringLiteral("file:///tmp/a%FF%20b%25.yar"));
        // A valid UTF-8 name survives a round trip through QUrl::toLocalFile.
        QCOMPARE(QUrl(fileUrlOfPath(QByteArray("/tmp/caf\xc3\xa9"))).toLocalFile(), QString::fromUtf8("/tmp/caf\xc3\xa9"));
        QVERIFY(fileUrlOfPath("relative/x").startsWith(QStringLiteral("file:///")));
    }

    void colourConstructors() {
        // A 24-bit value is split into three 8-bit channels over 255, with the alpha passed in.
        // For example, 0xF6F6F6 gives 246/255 for each channel.
        QVERIFY(near(initWithRgbValue(0xF6F6F6, 1), rgba(246 / 255.f, 246 / 255.f, 246 / 255.f, 1)));
        QVERIFY(near(initWithRgbValue(0x232B3B, 0.5), rgba(0x23 / 255.f, 0x2B / 255.f, 0x3B / 255.f, 0.5)));
        // Integer channels run from 0 to 255, and alpha is 1.
        QVERIFY(near(initWithRedGreenBlue(255, 128, 0), rgba(1, 128 / 255.f, 0, 1)));
        // Expected results for hex text. With three digits, each digit is one channel over 15:
        // "F80" gives 1, 8/15 and 0. The "#" is optional, a doubled "##" is accepted, and a fourth
        // or eighth digit adds alpha. Five digits, empty text, non-hex digits and a "+" prefix
        // give nullopt.
        const struct {
            const char* text;
            std::optional<QColor> colour;
        } hex[] = {
            {"#F80", rgba(1, 8 / 15.f, 0, 1)},
            {"F80", rgba(1, 8 / 15.f, 0, 1)},
            {"#F808", rgba(1, 8 / 15.f, 0, 8 / 15.f)},
            {"#FF7E79", rgba(1, 0x7E / 255.f, 0x79 / 255.f, 1)},
            {"##e7f2fb", rgba(0xE7 / 255.f, 0xF2 / 255.f, 0xFB / 255.f, 1)},
            {"#FF7E7980", rgba(1, 0x7E / 255.f, 0x79 / 255.f, 0x80 / 255.f)},
            {"#FF7E7", std::nullopt},
            {"", std::nullopt},
            {"#GGGGGG", std::nullopt},
            {"+FFFFF", std::nullopt},
        };
        // QVERIFY2 names the failing input text in the message.
        for (const auto& c : hex) QVERIFY2(near(initWithHexString(c.text), c.colour), c.text);

        float h, s, v, a;
        // Black becomes HSV value 0.2. A colour at value 0.5 becomes 0.4 and keeps its hue of 0.5.
        // Values are rounded after scaling by 1000, so float noise does not fail the comparison.
        tintedColor(Qt::black).getHsvF(&h, &s, &v, &a);
        QCOMPARE(qRound(v * 1000), 200);
        tintedColor(QColor::fromHsvF(0.5f, 0.4f, 0.5f)).getHsvF(&h, &s, &v, &a);
        QCOMPARE(qRound(v * 1000), 400);
        QCOMPARE(qRound(h * 1000), 500);
    }

    void theThemeInUseHasItsColours() {
        // QColor::name gives lower-case #rrggbb, so the expected strings are written in lower
        // case.
        QCOMPARE(themeColor(&Theme::sidebarBackgroundColor).name(), QStringLiteral("#232b3b"));
        QCOMPARE(themeColor(&Theme::secondaryRowSelectionLeftBoxColor).name(), QStringLiteral("#ff7e79"));
    }

    void theAvenirFacesMapToLato() {
        for (const char* face : {"Avenir Next", "Avenir Next Medium", "Avenir Next Bold"}) {
            const std::optional<QFont> font = substitutedFont(Font{face, 11});
            QVERIFY2(font, face);
            // QFontInfo reports the family that was actually matched, not just the one requested.
            QCOMPARE(QFontInfo(*font).family(), QStringLiteral("Lato"));
            // Points, not pixels: the text follows the desktop's resolution.
            QCOMPARE(font->pointSizeF(), 11.0);
            QCOMPARE(font->pixelSize(), -1);
        }
        // The bold face keeps its weight after substitution.
        QCOMPARE(substitutedFont(Font{"Avenir Next Bold", 11})->weight(), QFont::Bold);
        // An unknown face falls back to the default font at the theme's size.
        QVERIFY(!substitutedFont(Font{"Helvetica Neue", 11}));
        // themeFont still returns a font for an unknown face, at the requested 13 points.
        QCOMPARE(themeFont(Font{"Helvetica Neue", 13}).pointSizeF(), 13.0);
        // The sidebar font is present exactly when the face resolves on this machine, so the check
        // holds whether or not the font is installed.
        QVERIFY(sharedModel().configuration.sidebar.sidebarFont.has_value() == fontFaceResolves(Font{"Avenir Next Medium", 12}));
    }

    // Every image the window draws, its own and the sidebar rows', is drawn from a scalable
    // source: at a device pixel ratio of 2 it has twice the pixels, not a stretched copy.
    void theImagesStaySharpAtTwiceThePixels() {
        // ":/images" is a Qt resource path compiled into the binary, not a folder on disk.
        QDir folder(QStringLiteral(":/images"));
        const QStringList names = folder.entryList({QStringLiteral("*.svg")});
        // At least ten images, so an empty or missing resource folder cannot pass vacuously.
        QVERIFY(names.size() >= 10);
        std::vector<QIcon> icons;
        // Images are looked up by base name, without the ".svg" extension.
        for (const QString& file : names) icons.push_back(image(QFileInfo(file).completeBaseName()));
        for (const SideBarItem& row : sharedModel().configuration.sidebar.sidebar_rows) {
            QVERIFY(row.image && row.image->extension() == ".svg");
            icons.push_back(image(row.image));
        }
        for (const QIcon& icon : icons) {
            // 24 by 24 logical pixels at a ratio of 2 should give 48 by 48 device pixels.
            const QPixmap sharp = icon.pixmap(QSize(24, 24), 2.0);
            QCOMPARE(sharp.size(), QSize(48, 48));
            QCOMPARE(sharp.devicePixelRatio(), 2.0);
        }
    }

    // The "Private" and "Global" pills meet WCAG AA for text: a contrast of at least 4.5 to 1
    // between the title and the fill they are drawn with.
    void theRulePillsAreReadable() {
        // Each channel is linearised, then weighted 0.2126, 0.7152 and 0.0722.
        const auto luminance = [](const QColor& colour) {
            const auto channel = [](double c) { return c <= 0.04045 ? c / 12.92 : std::pow((c + 0.055) / 1.055, 2.4); };
            return 0.2126 * channel(colour.redF()) + 0.7152 * channel(colour.greenF()) + 0.0722 * channel(colour.blueF());
        };
        // The lighter luminance goes on top, so the order of the arguments does not matter.
        const auto contrast = [&](const QColor& a, const QColor& b) {
            const double la = luminance(a), lb = luminance(b);
            return (std::max(la, lb) + 0.05) / (std::min(la, lb) + 0.05);
        };
        // The formula itself, on the two ends of the scale and a known pair.
        QCOMPARE(qRound(contrast(Qt::white, Qt::black) * 10), 210);
        // 0x77/255 ≈ 0.467 linearises to ≈ 0.185. Against white that gives 1.05 / 0.235 ≈ 4.48,
        // shown as 448, just under the 4.5 bar.
        QCOMPARE(qRound(contrast(QColor(0x77, 0x77, 0x77), Qt::white) * 100), 448);
        // Built without a window; the pills are found by object name.
        RuleDetail detail;
        for (const char* name : {"isPrivateButton", "isGlobalButton"}) {
            auto* pill = detail.findChild<FlatButton*>(name);
            QVERIFY(pill);
            // Uses the colours the button actually draws, so whatever state it is in is what gets
            // checked.
            const double ratio = contrast(pill->shownTitleColor(), pill->shownBackground());
            QVERIFY2(ratio >= 4.5, qPrintable(QStringLiteral("%1: %2 on %3 is %4:1")
                                                  .arg(name, pill->shownTitleColor().name(),
                                                       pill->shownBackground().name())
                                                  .arg(ratio)));
        }
    }

    void templateImagesTakeTheTint() {
        // A 4 by 4 image that is transparent except for one black pixel at (1, 1).
        QImage shape(4, 4, QImage::Format_ARGB32_Premultiplied);
        shape.fill(Qt::transparent);
        shape.setPixelColor(1, 1, Qt::black);
        // A template image takes the tint: opaque pixels turn red, transparent ones keep alpha 0,
        // and the result is no longer a template.
        const TemplateImage tinted = imageWithTintColor(TemplateImage{shape, true}, Qt::red);
        QVERIFY(!tinted.isTemplate);
        QCOMPARE(tinted.image.pixelColor(1, 1), QColor(Qt::red));
        QCOMPARE(tinted.image.pixelColor(0, 0).alpha(), 0);
        // An image that is not a template is returned with its pixels unchanged.
        const TemplateImage plain = imageWithTintColor(TemplateImage{shape, false}, Qt::red);
        QCOMPARE(plain.image.pixelColor(1, 1), QColor(Qt::black));
    }

    void theAboutTextLinksItsTwoAddressesAndNothingElse() {
        // The whole list is compared in order, so any extra or missing link fails.
        const QString about = QString::fromStdString(constants::aboutText());
        QCOMPARE(detectedLinks(about), (std::vector<QString>{"https://velmora.io/tarnwick/eula",
                                                              "https://velmora.io/tarnwick/acknowledgements"}));
        QCOMPARE(detectedLinks("Write to help@lab.example, or see www.lab.example/faq."),
                 (std::vector<QString>{"mailto:help@lab.example", "https://www.lab.example/faq"}));
        // Plain text is HTML-escaped: "<b>" becomes entities, and "&" inside the href becomes
        // "&amp;".
        const QString html = hyperlinkDetectWithText("a <b> https://x.example/p?a=1&b=2");
        QVERIFY(html.contains("&lt;b&gt;"));
        QVERIFY(html.contains("href=\"https://x.example/p?a=1&amp;b=2\""));
        // linkList builds one anchor per pair and joins them with the given separator.
        QVERIFY(linkList({{"one", "https://1.example"}, {"two", "https://2.example"}}, ", ")
                    .contains(">one</a>, <a href=\"https://2.example\""));
    }

    void aMomentaryFlatButtonReturnsToOffAndFiresOnce() {
        FlatButton button;
        button.setText("Rules");
        // With an off animation of zero, the off look shows immediately on release.
        button.offAnimationDuration = 0;
        button.setButtonColor(Qt::white);
        button.setActiveButtonColor(Qt::blue);
        button.resize(80, 24);
        button.show();
        QSignalSpy clicks(&button, &FlatButton::clicked);
        // Pressing turns the button on and draws the active colour.
        QTest::mousePress(&button, Qt::LeftButton);
        QVERIFY(button.isOn());
        QCOMPARE(button.shownBackground(), QColor(Qt::blue));
        QTest::mouseRelease(&button, Qt::LeftButton);
        QVERIFY(!button.isOn());
        QCOMPARE(button.shownBackground(), QColor(Qt::white));
        QCOMPARE(clicks.count(), 1);

        // Released outside: no click, and the look of before the press.
        QTest::mousePress(&button, Qt::LeftButton);
        // A move with the left button held, to a point outside the 80 by 24 button.
        QMouseEvent away(QEvent::MouseMove, QPointF(200, 200), button.mapToGlobal(QPointF(200, 200)), Qt::NoButton,
                         Qt::LeftButton, Qt::NoModifier);
        QApplication::sendEvent(&button, &away);
        // Leaving while pressed already turns the button off, before any release.
        QVERIFY(!button.isOn());
        // Releasing outside the button emits no click.
        QTest::mouseRelease(&button, Qt::LeftButton, {}, QPoint(200, 200));
        QCOMPARE(clicks.count(), 1);

        // The keyboard clicks it too.
        button.setFocus();
        // Space clicks the button once it has focus, and the momentary button ends up off again.
        QTest::keyClick(&button, Qt::Key_Space);
        QCOMPARE(clicks.count(), 2);
        QVERIFY(!button.isOn());

        // Not momentary: a click leaves it on.
        button.setMomentary(false);
        QTest::mouseClick(&button, Qt::LeftButton);
        QVERIFY(button.isOn());
    }

    void aDisabledFlatButtonIsHalfOpaqueAndTakesNoClicks() {
        FlatButton button;
        button.setText("Add");
        button.resize(80, 24);
        button.show();
        // An enabled button is fully opaque; disabling it halves its opacity.
        QCOMPARE(button.drawnOpacity(), 1.0);
        button.setEnabled(false);
        QCOMPARE(button.drawnOpacity(), 0.5);
        QSignalSpy clicks(&button, &FlatButton::clicked);
        // A disabled button neither emits clicked nor turns on.
        QTest::mouseClick(&button, Qt::LeftButton);
        QCOMPARE(clicks.count(), 0);
        QVERIFY(!button.isOn());
    }
};

TARNWICK_WINDOW_TEST_MAIN(ThemeTest, 2103)
#include "ThemeTest.moc"
