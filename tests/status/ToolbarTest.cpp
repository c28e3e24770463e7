// The toolbar's tests.
#include "tests/status/ToolbarTest.h"

#include "app/Commands.h"
#include "gui/MainWindow.h"
#include "gui/status/ToolbarButton.h"
#include "gui/status/ToolbarImages.h"
#include "gui/status/ToolbarTable.h"
#include "resources/MenuTable.h"

#include <QAction>
#include <QTest>
#include <QVBoxLayout>

#include <set>

namespace yax::test {

void ToolbarTest::init()
{
    m_desktop = std::make_unique<ScriptedDesktop>();
    m_frame = std::make_unique<QWidget>();
    m_frame->setWindowTitle("YAX");
    // The bar is a child of the frame, so the frame's title is the one the right-button hint
    // replaces, and destroying the frame destroys the bar.
    m_bar = new gui::Toolbar(m_frame.get());
    m_bar->ShowStrip(true);
    // At 900 pixels every button fits; the last large button ends at 762 + 32 = 794.
    m_bar->resize(900, m_bar->StripHeight());
    m_frame->resize(900, 200);
    m_frame->show();
    QCoreApplication::processEvents();
}

void ToolbarTest::cleanup()
{
    m_frame.reset();
    m_desktop.reset();
}

void ToolbarTest::tableHasItsButtonsAndGaps()
{
    auto table = gui::ToolbarButtons();
    QCOMPARE(table.size(), std::size_t{24});
    std::vector<int> gaps;
    std::vector<int> commands;
    for (std::size_t i = 0; i < table.size(); ++i) {
        if (table[i].Command == 0)
            gaps.push_back(static_cast<int>(i));
        else
            commands.push_back(table[i].Command);
    }
    // The 24 entries are 18 commands and 6 gaps with Command 0, so the pairs are the indices 1–2
    // (8141, 8149), 16–17 (8044, 8047) and 20–21 (8038, 8039), while 8036 at index 19 stands
    // alone.
    QCOMPARE(gaps, (std::vector<int>{3, 7, 11, 15, 18, 22}));
    QCOMPARE(commands, (std::vector<int>{8140, 8141, 8149, 8092, 8018, 8022, 8131, 8132, 8133, 8074, 8077,
                                         8094, 8044, 8047, 8036, 8038, 8039, 8198}));
    QCOMPARE(table[1].Pair, 1);
    QCOMPARE(table[2].Pair, 2);
    QCOMPARE(table[16].Pair, 1);
    QCOMPARE(table[17].Pair, 2);
    QCOMPARE(table[20].Pair, 1);
    QCOMPARE(table[21].Pair, 2);
    QCOMPARE(table[19].Pair, 0);
    // Every button with a menu is found in that menu.
    for (const gui::ToolbarEntry& e : table)
        if (e.Command != 0 && e.Menu != 0)
            QCOMPARE(MenuOf(e.Command), e.Menu);
}

void ToolbarTest::everyButtonHasItsOwnImageInBothSizes()
{
    std::vector<QImage> seen;
    for (const gui::ToolbarEntry& e : gui::ToolbarButtons()) {
        if (e.Command == 0)
            continue;
        const QPixmap small = gui::ToolbarImage(e.Command);
        // A large image is looked up under the command plus kLargeImageOffset.
        const QPixmap large = gui::ToolbarImage(e.Command + gui::kLargeImageOffset);
        QCOMPARE(small.size(), QSize(24, 24));
        QCOMPARE(large.size(), QSize(32, 32));
        const QImage image = small.toImage();
        // The small images are compared pairwise, so no two commands share a picture.
        for (const QImage& other : seen)
            QVERIFY2(image != other, qPrintable(QString::number(e.Command)));
        seen.push_back(image);
        // Something is drawn.
        QVERIFY(image != QImage(24, 24, image.format()));
    }
    // Commands without a button, and 0, give a null pixmap.
    QVERIFY(gui::ToolbarImage(8010).isNull());
    QVERIFY(gui::ToolbarImage(18010).isNull());
    QVERIFY(gui::ToolbarImage(0).isNull());
}

void ToolbarTest::layout_data()
{
    QTest::addColumn<bool>("large");
    QTest::addColumn<int>("height");
    QTest::addColumn<QList<int>>("xs");   // 8140, 8141, 8149, 8092 (after a gap), 8198 (last)
    // Small: steps of 24 + 6, gaps of 9; large: 32 + 8, gaps of 12.
    QTest::newRow("small") << false << 30 << QList<int>{10, 40, 70, 109, 10 + 17 * 30 + 6 * 9};
    QTest::newRow("large") << true << 38 << QList<int>{10, 50, 90, 142, 10 + 17 * 40 + 6 * 12};
}

void ToolbarTest::layout()
{
    QFETCH(bool, large);
    QFETCH(int, height);
    QFETCH(QList<int>, xs);
    const int size = large ? 32 : 24;
    m_bar->SetLarge(large);
    QCOMPARE(m_bar->StripHeight(), height);
    QCOMPARE(m_bar->height(), height);
    const int commands[] = {8140, 8141, 8149, 8092, 8198};
    for (int i = 0; i < 5; ++i) {
        gui::ToolbarButton* b = m_bar->Button(commands[i]);
        // Buttons sit 3 pixels down in both sizes.
        QCOMPARE(b->geometry(), QRect(xs[i], 3, size, size));
        QVERIFY(!b->isHidden());
    }
    // A button is shown only when it fits whole.
    const int lastRight = xs[4] + size;
    // A width equal to the last button's x + size still hides it, for example 598 for small; one
    // pixel more shows it.
    m_bar->resize(lastRight, height);
    QVERIFY(m_bar->Button(8198)->isHidden());
    m_bar->resize(lastRight + 1, height);
    QVERIFY(!m_bar->Button(8198)->isHidden());
    // Cutting the width at 8149's right edge hides it and every button after it.
    m_bar->resize(xs[2] + size, height);
    QVERIFY(!m_bar->Button(8141)->isHidden());
    QVERIFY(m_bar->Button(8149)->isHidden());
    QVERIFY(m_bar->Button(8092)->isHidden());
}

void ToolbarTest::enabledStatesFollowTheMenu()
{
    // The window is built with 8094 left out, so its mirrored button starts disabled.
    gui::MainWindow window([](int id) { return id != 8094; });
    m_bar->MirrorMenu([&](int id) { return window.Action(id); });
    QVERIFY(!m_bar->Button(8094)->isEnabled());   // not in this build
    QVERIFY(m_bar->Button(8044)->isEnabled());
    struct Step {
        int Id;
        bool Enabled;
    } steps[] = {{8044, false}, {8047, true}, {8018, false}, {8044, true}, {8131, false}, {8038, false}};
    for (const Step& s : steps) {
        // Each menu change must reach the mirrored button at once, and the button must match both
        // the menu and the expected state.
        window.SetMenuItem(s.Id, s.Enabled);
        QCOMPARE(m_bar->Button(s.Id)->isEnabled(), window.MenuItemEnabled(s.Id));
        QCOMPARE(m_bar->Button(s.Id)->isEnabled(), s.Enabled);
    }
    // Enable also works directly on the bar, without the menu.
    m_bar->Enable(8141, false);
    QVERIFY(!m_bar->Button(8141)->isEnabled());
}

void ToolbarTest::disabledPairMemberIsDrawnPressed()
{
    struct Case {
        int Id;
        bool Enabled;
        bool Sunken;
    } cases[] = {
        {8044, false, true},   // the script runs: Start script shows pressed
        {8047, true, false},
        {8038, false, true},
        {8018, false, false},  // not a pair: only half-toned
        {8140, true, false},
    };
    // Only a disabled member of a pair is drawn sunken; a disabled button outside a pair stays
    // raised, and the corner pixel tells the two frames apart.
    for (const Case& c : cases) {
        gui::ToolbarButton* b = m_bar->Button(c.Id);
        b->setEnabled(c.Enabled);
        QCOMPARE(b->DrawnSunken(), c.Sunken);
        // The frame's top-left corner is dark when sunken, light when raised.
        const QImage drawn = b->grab().toImage();
        const QColor corner = drawn.pixelColor(0, 0);
        QCOMPARE(corner, b->palette().color(c.Sunken ? QPalette::Dark : QPalette::Light));
    }
    // A disabled button is half-toned: its picture differs from the enabled one.
    gui::ToolbarButton* b = m_bar->Button(8140);
    const QImage enabled = b->grab().toImage();
    b->setEnabled(false);
    QVERIFY(b->grab().toImage() != enabled);
}

void ToolbarTest::hintTexts()
{
    struct Case {
        int Menu, Command;
        const char* Hint;
    } cases[] = {
        {7060, 8141, "Modem, Dial"},
        {7060, 8149, "Modem, Hangup"},
        {7060, 8140, "Modem, Phone Book"},
        {7010, 8018, "Capture, Clear"},
        {7030, 8132, "Cliptext, Send (no CR's)"},
        {7040, 8077, "Transfer, Upload"},
        {0, 8198, "Close"},
        {7040, 8141, ""},
    };
    // Hints read "Menu, Item"; menu 0 gives the item alone, and a menu that does not hold the
    // command gives an empty text.
    for (const Case& c : cases)
        QCOMPARE(QString::fromStdString(gui::ToolbarHintText(c.Menu, c.Command)), QString(c.Hint));
    for (const gui::ToolbarEntry& e : gui::ToolbarButtons())
        if (e.Command != 0)
            QVERIFY(!gui::ToolbarHintText(e.Menu, e.Command).empty());
}

void ToolbarTest::buttonsHaveTooltips()
{
    struct Case {
        int Command;
        const char* Tip;
    } cases[] = {
        {8140, "Phone Book (Alt+D)"},
        {8141, "Dial"},
        {8131, "Send (Shift+Ins)"},
        {8077, "Upload (PgUp)"},
        {8198, "Exit (Alt+X)"},
    };
    for (const Case& c : cases) {
        // Buttons are found by an object name equal to their command number.
        QWidget* button = m_bar->findChild<QWidget*>(QString::number(c.Command));
        QVERIFY(button);
        QCOMPARE(button->toolTip(), QString(c.Tip));
    }
    for (const gui::ToolbarEntry& e : gui::ToolbarButtons())
        if (e.Command != 0)
            QVERIFY(!m_bar->findChild<QWidget*>(QString::number(e.Command))->toolTip().isEmpty());
}

void ToolbarTest::rightButtonShowsTheHintInTheTitle()
{
    gui::ToolbarButton* dial = m_bar->Button(8141);
    QTest::mousePress(dial, Qt::RightButton);
    QCOMPARE(m_frame->windowTitle(), QStringLiteral("Modem, Dial"));
    QTest::mouseRelease(dial, Qt::RightButton);
    QCOMPARE(m_frame->windowTitle(), QStringLiteral("YAX"));
    // A right press only changes the title and posts no command.
    QVERIFY(m_desktop->Posted.empty());

    QTest::mousePress(m_bar->Button(8198), Qt::RightButton);
    QCOMPARE(m_frame->windowTitle(), QStringLiteral("Close"));
    QTest::mouseRelease(m_bar->Button(8198), Qt::RightButton);
    QCOMPARE(m_frame->windowTitle(), QStringLiteral("YAX"));
}

void ToolbarTest::clicksRunTheirCommands()
{
    QTest::mouseClick(m_bar->Button(8092), Qt::LeftButton);
    QCOMPARE(m_desktop->Posted.size(), std::size_t{1});
    QCOMPARE(m_desktop->Posted[0].Cmd, 8092);

    m_bar->Enable(8141, false);
    QTest::mouseClick(m_bar->Button(8141), Qt::LeftButton);
    // A click on a disabled button posts nothing, so the count stays at 1.
    QCOMPARE(m_desktop->Posted.size(), std::size_t{1});

    // A double click on the free background opens the Window page.
    m_desktop->Posted.clear();
    // Five pixels from the right edge of a 900-pixel bar lies past the last button, which ends at
    // 598.
    QTest::mouseDClick(m_bar, Qt::LeftButton, {}, QPoint(m_bar->width() - 5, 10));
    QCOMPARE(m_desktop->Posted.size(), std::size_t{1});
    QCOMPARE(m_desktop->Posted.front().Cmd, 8110);
}

} // namespace yax::test
