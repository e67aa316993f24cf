// The main window on a fixture Mac: sidebar rows, navigation between panels, the sidebar's fixed
// width, the maker popover on the first launch only, the stored frame, and the layout at the
// window's minimum size.
#include "app/TarnwickModel.h"
#include "models/NotificationNames.h"
#include "platform/NotificationCenter.h"
#include "support/WindowFixture.h"
#include "ui/MainWindow.h"
#include "ui/SideBar.h"
#include "ui/SideBarTableView.h"
#include "ui/WindowFrame.h"
#include "ui/rulefiles/RuleFilesPane.h"
#include "ui/rules/RuleDetail.h"
#include "ui/rules/RulesPanel.h"
#include "ui/theme/ElidedLabel.h"
#include "ui/theme/Popover.h"
#include "ui/theme/VerticalExpandingNSTextView.h"

#include <QAccessible>
#include <QApplication>
#include <QLabel>
#include <QTextDocument>
#include <QScreen>
#include <QScrollBar>
#include <QSplitter>
#include <QFile>
#include <QSettings>
#include <QSignalSpy>
#include <QTest>

#include <filesystem>
#include <fstream>
#include <limits>
#include <string>

using namespace tarnwick;
using namespace tarnwick::ui;

class MainWindowTest : public QObject {
    Q_OBJECT

    static SideBarTableView* table(MainWindow& window) { return window.sideBar()->table(); }
    static void clickRow(SideBarTableView* view, int row) {
        const QRect rect = view->visualRect(view->model()->index(row, 0));
        QTest::mouseClick(view->viewport(), Qt::LeftButton, {}, rect.center());
    }

    // Whether the control lies in a folded pane of a split view (which moves it out of sight).
    static bool folded(QWidget* control) {
        for (QWidget* pane = control; pane->parentWidget(); pane = pane->parentWidget()) {
            auto* split = qobject_cast<QSplitter*>(pane->parentWidget());
            if (split && split->sizes().value(split->indexOf(pane), 1) == 0) return true;
        }
        return false;
    }

    // Where the control is cut: the parts of it outside the window or outside any of the widgets
    // it lies in, or a control squeezed narrower or lower than it can be drawn. Empty: it is whole.
    static QString cutOf(QWidget* control, QWidget* window) {
        const QRect own(control->mapTo(window, QPoint(0, 0)), control->size());
        // A control laid out of others is as whole as they are (each is looked at by itself); one
        // drawn by itself needs the room its hint asks, even where a fixed size says otherwise.
        const QSize least = control->layout() ? QSize() : control->minimumSizeHint();
        if (own.isEmpty()) return QStringLiteral("has no area");
        if (control->sizePolicy().horizontalPolicy() != QSizePolicy::Ignored && least.width() > own.width())
            return QStringLiteral("is %1 wide of the %2 it needs").arg(own.width()).arg(least.width());
        if (control->sizePolicy().verticalPolicy() != QSizePolicy::Ignored && least.height() > own.height())
            return QStringLiteral("is %1 high of the %2 it needs").arg(own.height()).arg(least.height());
        // A one-line label whose text is longer than the label is cut without an ellipsis.
        const auto* label = qobject_cast<QLabel*>(control);
        if (label && !qobject_cast<const ElidedLabel*>(label) && !label->wordWrap() &&
            (label->textFormat() == Qt::PlainText ||
             (label->textFormat() == Qt::AutoText && !Qt::mightBeRichText(label->text()))) &&
            label->fontMetrics().horizontalAdvance(label->text()) > label->contentsRect().width())
            return QStringLiteral("is cut without an ellipsis");
        for (QWidget* around = control->parentWidget(); around; around = around->parentWidget()) {
            const QRect area(around->mapTo(window, QPoint(0, 0)), around->size());
            if (!area.contains(own))
                return QStringLiteral("at (%1,%2 %3x%4) lies outside %5")
                    .arg(own.x()).arg(own.y()).arg(own.width()).arg(own.height())
                    .arg(around->objectName().isEmpty() ? QString::fromLatin1(around->metaObject()->className())
                                                        : around->objectName());
            if (around == window) break;
        }
        return {};
    }

private slots:
    // Runs first: nothing has been launched for this user yet.
    void theFirstLaunchShowsTheMakerPopoverAndLaterOnesDoNot() {
        {
            MainWindow first(sharedModel());
            first.show();
            QVERIFY(QTest::qWaitForWindowExposed(&first));
            SideBar* sidebar = first.sideBar();
            QTRY_VERIFY(sidebar->makerPopover() && sidebar->makerPopover()->isShown());
            // At the desktop's text size its texts fit: none runs under another or past its edge.
            Popover* popover = sidebar->makerPopover();
            // It opens beside the sidebar, not over it, when the screen has room there.
            const int sidebarEdge = sidebar->mapToGlobal(QPoint(sidebar->width(), 0)).x();
            if (popover->screen()->availableGeometry().right() - popover->width() >= sidebarEdge)
                QCOMPARE(popover->x(), sidebarEdge);
            const auto texts = popover->findChildren<VerticalExpandingNSTextView*>();
            QVERIFY(texts.size() >= 2);
            QTRY_VERIFY([&] {
                for (auto* text : texts) {
                    const QRect own(text->mapTo(popover, QPoint(0, 0)), text->size());
                    if (!popover->rect().contains(own) || text->height() < text->heightForWidth(text->width()))
                        return false;
                    for (auto* other : texts)
                        if (other != text && own.intersects(QRect(other->mapTo(popover, QPoint(0, 0)), other->size())))
                            return false;
                }
                return true;
            }());
            sidebar->makerPopover()->close();
        }
        MainWindow later(sharedModel());
        later.show();
        QVERIFY(QTest::qWaitForWindowExposed(&later));
        QTest::qWait(200);
        QVERIFY(!later.sideBar()->makerPopover());
    }

    void theSidebarListsTheFivePanelsInOrderAndShowsTheFirst() {
        MainWindow window(sharedModel());
        window.show();
        QVERIFY(QTest::qWaitForWindowExposed(&window));
        SideBarTableView* view = table(window);
        QCOMPARE(view->model()->rowCount(), 5);
        const QStringList names = {"Yara", "Plugins", "Extensions", "Scanner", "Gatekeeper"};
        for (int row = 0; row < 5; ++row) {
            QCOMPARE(view->model()->index(row, 0).data().toString(), names[row]);
            // Each row has its image, and screen readers read its name.
            QVERIFY(!view->model()->index(row, 0).data(Qt::DecorationRole).value<QIcon>().isNull());
            QAccessibleInterface* list = QAccessible::queryAccessibleInterface(view);
            QVERIFY(list);
            QCOMPARE(list->text(QAccessible::Name), QStringLiteral("Sidebar"));
        }
        QCOMPARE(view->selectedRow(), 0);
        QCOMPARE(window.currentIndex(), std::optional<int>(0));
        QCOMPARE(window.currentPanel(), window.panels()[0].data());
        QVERIFY(window.currentPanel()->isVisible());
    }

    void choosingRowsSwitchesPanelsAndKeepsEachInstance() {
        MainWindow window(sharedModel());
        window.show();
        QVERIFY(QTest::qWaitForWindowExposed(&window));
        SideBarTableView* view = table(window);
        MainWindow* area = &window;
        const std::vector<QPointer<QWidget>> panels = area->panels();
        QCOMPARE(panels.size(), size_t(5));

        clickRow(view, 2);
        QCOMPARE(area->currentPanel(), panels[2].data());
        QVERIFY(panels[2]->isVisible());
        QVERIFY(!panels[0]->isVisible());

        // The keyboard moves through the rows too.
        view->setFocus();
        QTest::keyClick(view, Qt::Key_Down);
        QCOMPARE(area->currentPanel(), panels[3].data());

        // Choosing the selected row again announces it again and shows the same panel.
        QSignalSpy announced(window.sideBar(), &SideBar::rowChosen);
        clickRow(view, 3);
        QCOMPARE(announced.size(), 1);
        QCOMPARE(announced.first().first().toInt(), 3);
        QCOMPARE(area->currentPanel(), panels[3].data());

        // The last row is the Gatekeeper panel.
        clickRow(view, 4);
        QCOMPARE(area->currentPanel(), panels[4].data());
        QVERIFY(panels[4]->findChild<QWidget*>(QStringLiteral("gkChecksTableView")));
        QCOMPARE(area->panels().size(), size_t(5));
        for (size_t i = 0; i < panels.size(); ++i) QCOMPARE(area->panels()[i].data(), panels[i].data());
    }

    // The sidebar reaches the panels through its signal alone: the notice it once posted on the
    // core's bus, with or without an index, moves nothing.
    void aSelectionNoticeOnTheCoresBusChangesNothing() {
        MainWindow window(sharedModel());
        window.show();
        QVERIFY(QTest::qWaitForWindowExposed(&window));
        clickRow(table(window), 1);
        QWidget* shown = window.currentPanel();
        NotificationCenter::defaultCenter().post(name(TarnwickNotificationNames::sideBarTableSelectionNotification));
        NotificationCenter::defaultCenter().post(name(TarnwickNotificationNames::sideBarTableSelectionNotification), {},
                                                 UserInfo{{"index", std::string("2")}});
        NotificationCenter::defaultCenter().post(name(TarnwickNotificationNames::sideBarTableSelectionNotification), {},
                                                 UserInfo{{"index", 3}});
        QCOMPARE(window.currentIndex(), std::optional<int>(1));
        QCOMPARE(window.currentPanel(), shown);
    }

    void theSidebarKeepsItsWidthWhenTheWindowResizes() {
        MainWindow window(sharedModel());
        window.show();
        QVERIFY(QTest::qWaitForWindowExposed(&window));
        SideBar* sidebar = window.sideBar();
        for (const QSize size : {window.minimumSize(), QSize(1600, 1000), QSize(1100, 720)}) {
            window.resize(size);
            QTRY_COMPARE(window.size(), size);
            QCOMPARE(sidebar->width(), 90);
            QWidget* panel = window.currentPanel();
            // The panel takes the rest of the width, beside the one-point divider.
            QCOMPARE(panel->width(), window.centralWidget()->width() - 90 - 1);
        }
    }

    // At its smallest the window still shows every control of every panel whole, and every row
    // of the sidebar without a scroll bar.
    void atItsMinimumSizeEveryPanelShowsAllItsControls() {
        MainWindow window(sharedModel());
        window.show();
        QVERIFY(QTest::qWaitForWindowExposed(&window));
        const QSize least = window.minimumSize();
        QVERIFY2(least.width() <= 1024 && least.height() <= 700,
                 qPrintable(QStringLiteral("the window needs %1x%2").arg(least.width()).arg(least.height())));
        window.resize(least);
        QTRY_COMPARE(window.size(), least);
        SideBarTableView* view = table(window);
        for (int row = 0; row < view->model()->rowCount(); ++row) {
            clickRow(view, row);
            QCOMPARE(window.currentIndex(), std::optional<int>(row));
            QCoreApplication::sendPostedEvents(nullptr, QEvent::LayoutRequest);
            QCOMPARE(window.size(), least);
            QVERIFY(!view->verticalScrollBar()->isVisible());
            QVERIFY(view->viewport()->rect().contains(view->visualRect(view->model()->index(row, 0))));
            QStringList cut;
            int checked = 0;
            for (QWidget* control : window.findChildren<QWidget*>()) {
                if (control->window() != &window || !control->isVisible() || folded(control)) continue;
                // What a screen reader calls it: the set name, or a label's or button's text.
                QAccessibleInterface* described = QAccessible::queryAccessibleInterface(control);
                const QString name = described ? described->text(QAccessible::Name) : QString();
                if (name.isEmpty()) continue;
                ++checked;
                const QString where = cutOf(control, &window);
                if (!where.isEmpty())
                    cut << QStringLiteral("%1 \"%2\" %3").arg(control->objectName(), name, where);
            }
            QVERIFY(checked > 3);
            QVERIFY2(cut.isEmpty(), qPrintable(QStringLiteral("panel %1 at %2x%3: ").arg(row).arg(least.width())
                                                   .arg(least.height()) + cut.join(QStringLiteral("; "))));
        }
    }

    // Too narrow for the rules panel's three panes, the rule-files pane folds by itself and comes
    // back when the window is wide again; one the user folded stays folded.
    void theRuleFilesPaneFoldsWhenTheWindowIsNarrowAndUnfoldsWithRoom() {
        MainWindow window(sharedModel());
        window.show();
        QVERIFY(QTest::qWaitForWindowExposed(&window));
        auto* rules = qobject_cast<RulesPanel*>(window.panels()[0].data());
        QVERIFY(rules);
        QCOMPARE(window.currentPanel(), rules);
        const int sidebar = window.width() - rules->width();
        const int wide = rules->neededWidth(true) + sidebar;
        QVERIFY(window.minimumWidth() < wide - 40);

        const auto resizeTo = [&window](int width) {
            window.resize(width, window.height());
            QTRY_COMPARE(window.width(), width);
            QCoreApplication::sendPostedEvents(nullptr, QEvent::LayoutRequest);
        };
        const auto filesShown = [rules] { return rules->splitView()->sizes().value(2); };
        resizeTo(wide + 20);
        QTRY_VERIFY(!rules->filesPaneFolded());
        QTRY_COMPARE(filesShown(), rules->ruleFilesPane()->width());
        QVERIFY(filesShown() > 0);

        resizeTo(wide - 40);
        QVERIFY(rules->filesPaneFolded());
        QTRY_COMPARE(filesShown(), 0);
        // The detail keeps its minimum, the list too: nothing else gives way.
        QVERIFY(rules->ruleDetail()->width() >= rules->ruleDetail()->minimumWidth());

        resizeTo(wide);
        QVERIFY(!rules->filesPaneFolded());
        QTRY_VERIFY(filesShown() > 0);

        // Folded by the user, the pane stays folded through narrow and wide.
        rules->toggleFilesPane();
        QTRY_VERIFY(!rules->isAnimating());
        resizeTo(wide - 40);
        resizeTo(wide + 60);
        QVERIFY(rules->filesPaneFolded());
        QCOMPARE(filesShown(), 0);
        rules->toggleFilesPane();
        QTRY_VERIFY(!rules->isAnimating());
        QVERIFY(filesShown() > 0);

        // Asked to unfold while narrow, the panel widens the window to make room, when the screen
        // has it; without, the pane stays folded rather than be cut at the screen's edge.
        resizeTo(wide - 40);
        QVERIFY(rules->filesPaneFolded());
        const bool room = window.frameGeometry().width() + 40 <= window.screen()->availableGeometry().width();
        rules->toggleFilesPane();
        QTRY_VERIFY(!rules->isAnimating());
        if (room) {
            QTRY_COMPARE(window.width(), wide);
            QVERIFY(!rules->filesPaneFolded());
            QTRY_VERIFY(filesShown() > 0);
        } else {
            QCOMPARE(window.width(), wide - 40);
            QVERIFY(rules->filesPaneFolded());
            QCOMPARE(filesShown(), 0);
        }
    }

    // Escape closes the About window, and so does Ctrl+W; the main window stays.
    void escapeAndCtrlWCloseTheAboutWindow() {
        MainWindow window(sharedModel());
        window.show();
        QVERIFY(QTest::qWaitForWindowExposed(&window));
        for (const QKeyCombination keys : {QKeyCombination(Qt::Key_Escape), QKeyCombination(Qt::CTRL | Qt::Key_W)}) {
            window.showAboutWindow();
            AboutWindow* about = window.aboutWindow();
            QVERIFY(QTest::qWaitForWindowExposed(about));
            about->activateWindow();
            QTRY_VERIFY(QApplication::activeWindow() == about);
            QTest::keyClick(about, keys.key(), keys.keyboardModifiers());
            QTRY_VERIFY(!about->isVisible());
            QVERIFY(window.isVisible());
        }
    }

    // A click gives the sidebar the focus without a focus frame; Tab brings one.
    void theFocusFrameShowsForTheKeyboardFocusOnly() {
        MainWindow window(sharedModel());
        window.show();
        QVERIFY(QTest::qWaitForWindowExposed(&window));
        QApplication::setActiveWindow(&window);
        SideBarTableView* view = table(window);
        const QRect row = view->visualRect(view->model()->index(1, 0));
        clickRow(view, 1);
        QVERIFY(view->hasFocus());
        const QImage clicked = view->viewport()->grab(row).toImage();
        window.centralWidget()->setFocus(Qt::OtherFocusReason);
        QTRY_VERIFY(!view->hasFocus());
        const QImage unfocused = view->viewport()->grab(row).toImage();
        QCOMPARE(clicked, unfocused);

        // Back by the keyboard: the frame is drawn.
        for (int step = 0; step < 40 && !view->hasFocus(); ++step)
            QTest::keyClick(QApplication::focusWidget() ? QApplication::focusWidget() : &window, Qt::Key_Tab);
        QVERIFY(view->hasFocus());
        QVERIFY(view->viewport()->grab(row).toImage() != unfocused);
        // And a click takes it away again.
        clickRow(view, 1);
        QCOMPARE(view->viewport()->grab(row).toImage(), unfocused);
    }

    void aStoredFrameIsUsedOnlyWhenItIsOnAScreen() {
        const std::vector<QRect> screens = {QRect(0, 0, 1920, 1080)};
        QCOMPARE(usableFrame(QRect(100, 80, 900, 600), screens), std::optional<QRect>(QRect(100, 80, 900, 600)));
        QCOMPARE(usableFrame(QRect(5000, 80, 900, 600), screens), std::nullopt);
        QCOMPARE(usableFrame(QRect(100, -900, 900, 600), screens), std::nullopt);
        QCOMPARE(usableFrame(QRect(100, 80, 0, 600), screens), std::nullopt);
        QCOMPARE(usableFrame(std::nullopt, screens), std::nullopt);

        // An unreadable stored value gives the default frame.
        {
            QSettings settings(windowSettingsFile(), QSettings::IniFormat);
            settings.setValue("position", "not a frame");
        }
        QCOMPARE(readStoredFrame(), std::nullopt);
        {
            MainWindow window(sharedModel());
            QCOMPARE(QRect(window.pos(), window.size()), MainWindow::defaultFrame());
        }
        // A frame is kept when the window closes and given back on the next start.
        {
            MainWindow window(sharedModel());
            window.show();
            QVERIFY(QTest::qWaitForWindowExposed(&window));
            window.resize(900, 640);
            QTRY_COMPARE(window.size(), QSize(900, 640));
            window.close();
        }
        QCOMPARE(readStoredFrame()->size(), QSize(900, 640));
        MainWindow again(sharedModel());
        QCOMPARE(again.size(), QSize(900, 640));
    }

    // A stored frame whose edges lie past the range of int is no frame on any screen.
    void aFrameAtTheEndOfTheIntRangeIsNotOnAScreen() {
        const std::vector<QRect> screens = {QRect(0, 0, 1920, 1080)};
        for (const char* stored : {"2147483000 80 900 600", "100 2147483000 900 600", "2147483647 0 1 1", "-2147483648 0 -5 10"}) {
            std::filesystem::create_directories(std::filesystem::path(windowSettingsFile().toStdString()).parent_path());
            QFile file(windowSettingsFile());
            QVERIFY(file.open(QIODevice::WriteOnly | QIODevice::Truncate));
            file.write(QByteArray("[General]\nposition=") + stored + "\n");
            file.close();
            QCOMPARE(usableFrame(readStoredFrame(), screens), std::nullopt);
        }
        QCOMPARE(usableFrame(QRect(std::numeric_limits<int>::max() - 2000, 80, 900, 600), screens), std::nullopt);
    }

    // window.conf is replaced, never written through: a link standing there leaves its target alone.
    void theFrameIsNeverWrittenThroughALink() {
        const std::filesystem::path conf = windowSettingsFile().toStdString();
        const std::filesystem::path victim = conf.parent_path() / "victim.txt";
        std::filesystem::create_directories(conf.parent_path());
        std::filesystem::remove(conf);
        { std::ofstream(victim) << "keep me\n"; }
        std::filesystem::create_symlink(victim, conf);
        storeFrame(QRect(10, 20, 800, 600));
        std::ifstream in(victim);
        std::string text;
        std::getline(in, text);
        QCOMPARE(text, std::string("keep me"));
        QVERIFY(!std::filesystem::is_symlink(conf));
        QCOMPARE(readStoredFrame(), std::optional<QRect>(QRect(10, 20, 800, 600)));
    }
};

TARNWICK_WINDOW_TEST_MAIN(MainWindowTest, 2103)
#include "MainWindowTest.moc"
