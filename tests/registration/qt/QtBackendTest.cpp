/*
 * Builds one page of registration controls from script text as real Qt widgets and checks that
 * models and widgets agree in both directions. Clicks, keys and enter events are sent to the
 * widgets and their effect is read from the models, while geometry, font and checked state are
 * read back from the widgets. Commands that reach the root model collect in its heard list, so a
 * test clears that list before the actions it wants to count. The bitmaps are written and the page
 * is built anew for each test.
 */
#include "registration/qt/QtBackend.h"
#include "registration/qt/QtWidgets.h"

#include "registration/controls/Buttons.h"
#include "registration/controls/ControlStatements.h"
#include "registration/controls/Groups.h"

#include "support/QtTestApp.h"
#include "support/BitmapFile.h"

#include <gtest/gtest.h>

#include <QApplication>
#include <QPixmap>
#include <QTest>

#include <filesystem>
#include <sstream>
#include <string>
#include <vector>

namespace {

// Records the commands that reach the wizard's window.
struct TopWindow : VkBasicWindow {
    intptr_t NotifyParent(VkWind* source, int32_t command, intptr_t value) override
    {
        heard.emplace_back(source, command);
        // Passed on after recording, so the base class still handles the notice as it would
        // without the test.
        return VkBasicWindow::NotifyParent(source, command, value);
    }
    void OnEscape() override { ++escapes; }
    std::vector<std::pair<VkWind*, int32_t>> heard;
    int escapes = 0;
};

// The four numbers after a control's code are x, y, width and height. Codes are padded to four
// characters (SEX_, MX__) and the tests look them up in that form. Text after ^ is the value a
// chosen button yields: Female^F makes the group answer F.
const char kPage[] = ">FONT MSFont8 MS_Sans_Serif 8 L\n"
                     ">PUSHBUTTON BACK 10 10 80 24 -1 2000 0 Back\n"
                     ">CHECKBOX NEWS 10 40 200 20 -1 0 2 Send me news^Y\n"
                     ">GROUP SEX_ 10 70 200 30 -1 1 x\n"
                     ">RADIOBUTTON RAD1 0 0 90 20 -1 0 2 Male^M\n"
                     ">RADIOBUTTON RAD2 +100 +0 +0 +0 -1 0 2 Female^F\n"
                     ">ENDGROUP\n"
                     ">CHECKGROUP HOBB 10 110 200 30 -1 0 0 1\n"
                     ">CHECKBOX HOB1 0 0 90 20 -1 0 0 Chess\n"
                     ">CHECKBOX HOB2 100 0 90 20 -1 0 0 Music\n"
                     ">ENDGROUP\n"
                     ">MULTIGROUP MULT 10 150 200 30 -1 0 x\n"
                     ">CHECKBOX MX__ 2 2 60 20 -1 0 2 Ex^x\n"
                     ">CHECKBOX MY__ 70 2 60 20 -1 0 2 Why^y\n"
                     ">ENDGROUP\n"
                     ">TOGGLEBUTTON TOGL 220 10 40 20 -1 300 0 NEXT Toggle\n"
                     ">HOVERBUTTON HOVR 220 40 40 20 -1 2002 NEXT\n"
                     ">CLEARBUTTON CLR_ 220 70 40 20 -1 2003 0 _\n"
                     ">PUSHBUTTON NEXT 220 190 80 24 -1 2001 8 Next\n";

class QtBackendTest : public QtPageTest<TopWindow> {
protected:
    QtBackendTest() : QtPageTest("zm-qt-") {}

    void SetUp() override
    {
        ASSERT_NO_FATAL_FAILURE(TempFolderTest::SetUp());
        // The hover button's statement names NEXT, which stands for this pair: NEXTU is shown when
        // up, NEXTD when down. The two colours differ so that one pixel tells which is drawn. They
        // are written before the page that uses them is built.
        WriteBytes("NEXTU.bmp", BitmapFile(4, 4, 0x20, 0x80, 0));
        WriteBytes("NEXTD.bmp", BitmapFile(4, 4, 0xE0, 0x20, 0));
        ASSERT_NO_FATAL_FAILURE(BuildPage(kPage, 320, 240, 230));
    }

    std::string FocusedCode()
    {
        // The groups are among the codes compared, so a group that takes the focus itself shows up
        // under its own code instead of one of its buttons.
        QWidget* focused = QApplication::focusWidget();
        std::vector<VkWind*> all;
        for (const char* code : {"BACK", "NEWS", "SEX_", "RAD1", "RAD2", "HOBB", "HOB1", "HOB2", "MULT", "MX__", "MY__",
                                 "TOGL", "HOVR", "CLR_", "NEXT"}) {
            if (Widget(code) == focused)
                return code;
        }
        return "none";
    }
};

void ExpectGeometry(VkWind& model)
{
    QWidget* widget = QtWindowBackend::WidgetOf(model.Peer());
    ASSERT_NE(widget, nullptr);
    WindowRect r = model.GetRect();
    // A top-level window is placed by the window system; only its size is ours.
    QRect expected(r.left, r.top, r.Width(), r.Height());
    if (widget->isWindow())
        expected.moveTo(widget->geometry().topLeft());
    EXPECT_EQ(widget->geometry(), expected) << std::string(model.GetCode().Data(), 4);
    // QWidget::geometry() is relative to the parent widget, so each model's rectangle must be
    // relative to its parent too for this to hold at every depth.
    for (size_t i = 0; i < model.ChildCount(); ++i)
        ExpectGeometry(*model.Child(i));
}

TEST_F(QtBackendTest, EveryWidgetStandsAtItsRectangle)
{
    ExpectGeometry(window);
    EXPECT_EQ(static_cast<QAbstractButton*>(Widget("RAD2"))->text(), "Female");
    EXPECT_EQ(static_cast<QAbstractButton*>(Widget("BACK"))->font().pointSizeF(), 8.0);
    EXPECT_TRUE(static_cast<QPushButton*>(Widget("NEXT"))->isDefault());
    EXPECT_TRUE(static_cast<QAbstractButton*>(Widget("RAD1"))->isChecked());
    EXPECT_EQ(static_cast<QFrame*>(Widget("MULT"))->frameShape(), QFrame::Box);
    EXPECT_EQ(top->windowTitle(), "Registration");

    QPixmap picture = top->grab();
    EXPECT_EQ(picture.size(), QSize(320, 240));
    std::string path = std::filesystem::absolute("registration_page.png").string();
    ASSERT_TRUE(picture.save(QString::fromStdString(path)));
    RecordProperty("picture", path);
    std::printf("picture of the page: %s\n", path.c_str());
}

TEST_F(QtBackendTest, TabVisitsTheTabStopsInOrder)
{
    Model("BACK").Focus();
    QApplication::processEvents();
    std::vector<std::string> visited{FocusedCode()};
    // Six Tabs from BACK give seven entries, the last being BACK again, which proves that the
    // order wraps around.
    for (int i = 0; i < 6; ++i) {
        QTest::keyClick(QApplication::focusWidget(), Qt::Key_Tab);
        visited.push_back(FocusedCode());
    }
    // A radio group is one stop (its chosen button); a check group passes the focus on.
    EXPECT_EQ(visited, (std::vector<std::string>{"BACK", "NEWS", "RAD1", "TOGL", "HOVR", "NEXT", "BACK"}));
    QTest::keyClick(QApplication::focusWidget(), Qt::Key_Backtab);
    EXPECT_EQ(FocusedCode(), "NEXT");
}

TEST_F(QtBackendTest, ClicksAndKeysReachTheModels)
{
    // RAD1 starts out chosen, so the click must both move the choice in the model and uncheck the
    // other widget.
    auto& group = static_cast<VkGroupWindow&>(Model("SEX_"));
    QTest::mouseClick(Widget("RAD2"), Qt::LeftButton);
    EXPECT_EQ(group.Chosen(), &Model("RAD2"));
    EXPECT_EQ(group.GetValue(), "F");
    EXPECT_FALSE(static_cast<QAbstractButton*>(Widget("RAD1"))->isChecked());
    EXPECT_TRUE(static_cast<QAbstractButton*>(Widget("RAD2"))->isChecked());
    ASSERT_FALSE(window.heard.empty());
    EXPECT_EQ(window.heard.back().second, kNoticeGroupChoice);

    QTest::mouseClick(Widget("NEWS"), Qt::LeftButton);
    EXPECT_EQ(Model("NEWS").GetValue(), "Y");
    QTest::mouseClick(Widget("NEWS"), Qt::LeftButton);
    EXPECT_EQ(Model("NEWS").GetValue(), "");

    window.heard.clear();
    QTest::mouseClick(Widget("BACK"), Qt::LeftButton);
    QTest::mouseClick(Widget("CLR_"), Qt::LeftButton);
    QTest::mouseClick(Widget("TOGL"), Qt::LeftButton);
    EXPECT_EQ(static_cast<VkToggleButton&>(Model("TOGL")).GetState(), 1);
    EXPECT_TRUE(static_cast<QtBitmapButton*>(Widget("TOGL"))->ShownPressed());

    // Enter presses the default button; Escape goes to the window.
    Model("NEWS").Focus();
    QTest::keyClick(QApplication::focusWidget(), Qt::Key_Return);
    QTest::keyClick(QApplication::focusWidget(), Qt::Key_Escape);
    EXPECT_EQ(window.escapes, 1);
    // Notices from 1000 to 1999 are left out, which leaves the commands in the order they were
    // caused: BACK, CLR_, then NEXT through Enter. A number below 1000 would be kept, so the list
    // also shows that the toggle sent no such command here.
    std::vector<int32_t> commands;
    for (const auto& [source, command] : window.heard) {
        if (command < 1000 || command >= 2000)
            commands.push_back(command);
    }
    EXPECT_EQ(commands, (std::vector<int32_t>{2000, 2003, 2001}));
}

TEST_F(QtBackendTest, HoverButtonShowsItsDownBitmapWhileTheMouseIsOver)
{
    auto* hover = static_cast<QtBitmapButton*>(Widget("HOVR"));
    EXPECT_FALSE(hover->ShownPressed());
    QImage up = hover->grab().toImage();
    EXPECT_EQ(up.pixelColor(5, 5), QColor(0x20, 0x80, 0x00));
    // Sent by hand, so the test does not depend on where the real pointer is. Point 5,5 in the
    // button is 225,45 on the page, because HOVR stands at 220,40.
    QEnterEvent enter(QPointF(5, 5), QPointF(5, 5), QPointF(225, 45));
    QApplication::sendEvent(hover, &enter);
    EXPECT_TRUE(hover->ShownPressed());
    EXPECT_EQ(hover->grab().toImage().pixelColor(5, 5), QColor(0xE0, 0x20, 0x00));
    QEvent leave(QEvent::Leave);
    QApplication::sendEvent(hover, &leave);
    EXPECT_FALSE(hover->ShownPressed());
    // The mouse is put back over the button first; the release then has no press before it, and
    // must still send exactly one command.
    QApplication::sendEvent(hover, &enter);
    window.heard.clear();
    QTest::mouseRelease(hover, Qt::LeftButton, {}, QPoint(5, 5));
    ASSERT_EQ(window.heard.size(), 1u);
    EXPECT_EQ(window.heard[0].second, 2002);
}

} // namespace
