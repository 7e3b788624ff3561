/*
 * Runs the registration dialogs, message boxes, idle pump and page focus on real Qt widgets. A
 * modal call blocks its test, so the answer is queued with ClickLater first and delivered by the
 * event loop that the modal call runs. The fixture swaps in the Qt dialog backend for each test
 * and restores the earlier one, while the dialog layouts are loaded once and shared by the whole
 * suite. The tests of page focus use TwoPages instead, which builds its own window from script
 * statements.
 */
#include "registration/qt/QtBackend.h"
#include "registration/qt/QtDialogs.h"
#include "registration/qt/QtIdlePump.h"
#include "registration/qt/QtMessageBox.h"

#include "registration/controls/ControlStatements.h"
#include "registration/controls/Groups.h"
#include "registration/core/Messages.h"
#include "registration/dialogs/BetterDialog.h"
#include "registration/dialogs/Pages.h"
#include "registration/dialogs/StatusDialog.h"
#include "registration/modem/Timer.h"

#include "platform/Clock.h"

#include "support/QtTestApp.h"
#include "support/BitmapFile.h"

#include <gtest/gtest.h>

#include <QApplication>
#include <QLabel>
#include <QMessageBox>
#include <QPushButton>
#include <QTest>
#include <QTimer>

#include <cstdlib>
#include <filesystem>
#include <functional>
#include <sstream>

namespace {

// Clicks the button with the label in the modal window once the event loop runs.
void ClickLater(const QString& label, std::function<void(QWidget*)> check = nullptr)
{
    // Must be queued before the blocking call: the timer fires only once that call runs its event
    // loop. Label and check are captured by value because this function has returned by then. A
    // failed ASSERT leaves only the lambda, not the test.
    QTimer::singleShot(0, [label, check] {
        QWidget* modal = QApplication::activeModalWidget();
        ASSERT_NE(modal, nullptr);
        if (check)
            check(modal);
        for (QPushButton* button : modal->findChildren<QPushButton*>()) {
            if (button->text().remove('&') == label) {
                button->click();
                // Leaves at once, since the click may end the dialog whose buttons are being
                // walked.
                return;
            }
        }
        // An empty label means that the check does all the work, so finding no button is then no
        // failure.
        if (!label.isEmpty())
            ADD_FAILURE() << "no button " << label.toStdString();
    });
}

QPushButton* ButtonOf(QWidget* window, const QString& label)
{
    for (QPushButton* button : window->findChildren<QPushButton*>())
        if (button->text() == label)
            return button;
    return nullptr;
}

struct Root : VkBasicWindow {
    intptr_t NotifyParent(VkWind*, int32_t command, intptr_t) override
    {
        heard.push_back(command);
        return 0;
    }
    std::vector<int32_t> heard;
};

// A wizard-like window of two pages read from the script, its widgets made and shown
// active; the second page hidden and the first given the focus, as the wizard starts.
struct TwoPages {
    explicit TwoPages(const char* statements)
    {
        root.SetRect({0, 0, 320, 240});
        ControlTreeBuilder builder(root, fonts);
        std::istringstream script(statements);
        builder.ReadAll(script);
        // Comes after ReadAll, so that the whole tree of pages and controls exists when its
        // widgets are made.
        root.CreatePeers(windows);
        top = QtWindowBackend::WidgetOf(root.Peer());
        top->show();
        top->activateWindow();
    }
    // The unchecked cast relies on the script placing nothing but pages directly under the root.
    VkRegPage& Page(size_t i) { return static_cast<VkRegPage&>(*root.Child(i)); }

    Root root;
    VkFontMgr fonts;
    QtWindowBackend windows;
    QWidget* top = nullptr;
};

class QtDialogsTest : public QtAppTest {
protected:
    QtDialogsTest() : QtAppTest("zm-qtdlg-") {}

    static void SetUpTestSuite()
    {
        QtAppTest::SetUpTestSuite();
        static bool loaded = false;
        if (loaded)
            return;
        // The dialog library is shared by the whole program, so the layouts are read once per
        // process.
        loaded = true;
        if (const char* source = std::getenv("ZM_TEST_SOURCE_DIR"))
            DialogLibrary::Program().LoadFolder(std::string(source) + "/../content/Registration");
        std::istringstream own("DIALOG QTBMP\n  CAPTION \"Pictures\"\n  SIZE 200 120\n"
                               "  LTEXT -1 10 10 100 60 \"BMP_WELC\"\n  LTEXT -1 120 10 60 60 \"BMP_NOSUCH\"\nEND\n");
        DialogLibrary::Program().Parse(own);
    }

    void SetUp() override
    {
        ASSERT_NO_FATAL_FAILURE(TempFolderTest::SetUp());
        if (!DialogLibrary::Program().Find("2011"))
            GTEST_SKIP() << "runs under ctest, which names the source tree with the layouts";
        previous = SetDialogBackend(&backend);
    }

    void TearDown() override
    {
        SetDialogBackend(previous);
        SetBitmapFolder("");
        TempFolderTest::TearDown();
    }

    QtDialogBackend backend;
    DialogBackend* previous = nullptr;
};

} // namespace

TEST_F(QtDialogsTest, ModalDialogAnsweredByAClickReturnsItsCode)
{
    struct Case {
        const char* layout;
        const char* label;
        int code;
    };
    // The code does not follow from the label: in layout 2100 "No" ends with kIdOk, while "Yes"
    // gives 4.
    const Case cases[] = {{"2100", "Yes", 4}, {"2100", "No", kIdOk}, {"2102", "Cancel", kIdCancel}, {"2120", "OK", kIdOk}};
    for (const Case& c : cases) {
        BetterDialog dialog(c.layout, nullptr);
        ClickLater(c.label);
        EXPECT_EQ(dialog.DoModal(), c.code) << c.layout << " " << c.label;
    }
}

TEST_F(QtDialogsTest, MessageBoxesAreTopmostAndAnswerTheirButton)
{
    struct Case {
        platform::BoxButtons buttons;
        const char* label;
        platform::BoxAnswer answer;
    };
    const Case cases[] = {
        {platform::BoxButtons::Ok, "OK", platform::BoxAnswer::Ok},
        {platform::BoxButtons::YesNoCancel, "Yes", platform::BoxAnswer::Yes},
        {platform::BoxButtons::YesNoCancel, "No", platform::BoxAnswer::No},
        {platform::BoxButtons::YesNoCancel, "Cancel", platform::BoxAnswer::Cancel},
    };
    for (const Case& c : cases) {
        bool topmost = false;
        // The flag has to be read while the box is open. Capturing topmost by reference works
        // because the call below returns only after the box is answered.
        ClickLater(c.label, [&topmost](QWidget* box) { topmost = box->windowFlags() & Qt::WindowStaysOnTopHint; });
        EXPECT_EQ(platform::ShowQtMessageBox(platform::MessageKind::Information, c.buttons, "Registration", "Go on?"),
                  c.answer)
            << c.label;
        EXPECT_TRUE(topmost);
    }

    platform::InstallQtMessageBoxes();
    ClickLater("OK");
    ShowRegistrationMessage("Registration", "Through the handler");
    SetMessageHandler(nullptr);
}

TEST_F(QtDialogsTest, WaitLoopEndsWhenCancelIsPressed)
{
    platform::FakeClock clock(100.0);
    platform::ScopedClock scoped(clock);
    StatusDialog status(2011, nullptr);
    ASSERT_TRUE(status.Create());
    QWidget* window = QtDialogBackend::WidgetOf(status.Peer());
    ASSERT_NE(window, nullptr);
    EXPECT_TRUE(window->isVisible());
    status.MakeDisplayer(StatusDialog::kStatusItem);
    status.GetDisplayer()->SetReplace(true);
    status.GetDisplayer()->ShowText("Sending your information", true);
    // The cancel switch outlives the test, so it is cleared before use and again at the end. The
    // dialog is given this same switch, which is how a press on its button gets to end the wait
    // loop.
    SetCancelRequested(false);
    status.SetCancelFlag(&CancelSwitch());
    InstallQtIdlePump(&status);

    // The idle callback steps the icon.
    status.StartAnimation(StatusDialog::kIconItem, 2019, 2020);
    // Two seconds on the fake clock are enough for the next pump to step the icon from 2019 to
    // 2020, with no real waiting.
    clock.Advance(2);
    EXPECT_FALSE(IdlePump());
    EXPECT_EQ(status.ItemIcon(StatusDialog::kIconItem), 2020);

    // Posted calls run when messages are pumped.
    bool ran = false;
    PostCall([&ran] { ran = true; });
    EXPECT_FALSE(ran);
    EXPECT_FALSE(IdlePump());
    EXPECT_TRUE(ran);

    QPushButton* cancel = ButtonOf(window, "Cancel");
    ASSERT_NE(cancel, nullptr);
    // Queued instead of clicked directly, so the press arrives while messages are being pumped, as
    // a user's would.
    QTimer::singleShot(0, cancel, [cancel] { cancel->click(); });
    int cancelled = 0;
    int rounds = 0;
    // The limit on rounds turns a cancel that never arrives into a failed check instead of a hang.
    while (!IdlePump(&cancelled) && rounds < 100000)
        ++rounds;
    EXPECT_EQ(cancelled, 1);
    EXPECT_TRUE(window->isVisible()) << "the dialog stays open";
    QList<QLabel*> line = window->findChildren<QLabel*>();
    bool shown = false;
    for (QLabel* label : line)
        shown = shown || label->text() == "Cancelled";
    EXPECT_TRUE(shown);

    // The pump was given the address of the local status dialog, so it is removed before that
    // dialog goes out of scope.
    RemoveQtIdlePump();
    SetCancelRequested(false);
}

TEST_F(QtDialogsTest, PlaceholderShowsItsBitmapStretched)
{
    WriteBytes("WELC.bmp", BitmapFile(4, 4, 0x20, 0xC0, 0x40));
    SetBitmapFolder(dir.string());
    BetterDialog dialog("QTBMP", nullptr);
    ClickLater("", [&dialog](QWidget* window) {
        std::vector<QWidget*> pictures;
        for (QWidget* child : window->findChildren<QWidget*>())
            if (child->objectName() == "BMap")
                pictures.push_back(child);
        // Both placeholders count, including BMP_NOSUCH, for which no bitmap file was written.
        ASSERT_EQ(pictures.size(), 2u);
        EXPECT_EQ(pictures[0]->geometry(), QRect(10, 10, 100, 60));
        EXPECT_FALSE(pictures[0]->isEnabled());
        QImage image = window->grab().toImage();
        // The picture covers 10,10 to 109,69. Its centre is 60,40 and its last pixel 109,69, so a
        // 4 by 4 bitmap drawn unstretched would miss both.
        EXPECT_EQ(image.pixelColor(60, 40), QColor(0x20, 0xC0, 0x40)) << "the bitmap, stretched";
        EXPECT_EQ(image.pixelColor(109, 69), QColor(0x20, 0xC0, 0x40));
        dialog.EndWithCode4();
    });
    // No button is named "": the check ends the dialog itself.
    testing::internal::CaptureStderr();
    EXPECT_EQ(dialog.DoModal(), 4);
    testing::internal::GetCapturedStderr();
}

TEST_F(QtDialogsTest, IconShowsTheContentsPictureOrElseItsPlaceholder)
{
    IconResource icon;
    icon.id = 2014;
    icon.colour = 0x3A6EA5;
    icon.label = "Modem";
    SetBitmapFolder(dir.string());
    // Asked for before the file exists and again after it is written: the same icon must then
    // change, so the first result may not be kept for the second.
    EXPECT_EQ(PlaceholderIcon(icon, 32).toImage().pixelColor(16, 2), QColor(0x3A, 0x6E, 0xA5)) << "no picture";
    WriteBytes("2014.bmp", BitmapFile(4, 4, 0x20, 0xC0, 0x40));
    const QImage drawn = PlaceholderIcon(icon, 32).toImage();
    EXPECT_EQ(drawn.size(), QSize(32, 32));
    EXPECT_EQ(drawn.pixelColor(16, 16), QColor(0x20, 0xC0, 0x40)) << "the content's picture, scaled";
    SetBitmapFolder("");
}

TEST_F(QtDialogsTest, PageEnterPressesItsDefaultButtonAfterComingBack)
{
    TwoPages window(">PAGE ONE_ 0 0 320 200 0 One\n"
                    ">CHECKBOX NEWS 10 40 200 20 3 0 2 News^Y\n"
                    ">PUSHBUTTON NEXT 220 160 80 24 5 2001 8 Next\n"
                    ">PAGE TWO_ 0 0 320 200 0 _\n"
                    ">PUSHBUTTON BACK 10 160 80 24 6 2000 0 Back\n");
    VkRegPage& one = window.Page(0);
    VkRegPage& two = window.Page(1);
    // Without an active window QApplication::focusWidget() is null, and there would be nothing to
    // send keys to.
    ASSERT_TRUE(QTest::qWaitForWindowActive(window.top));

    two.Show(false);
    one.RestoreFocus();
    QApplication::processEvents();
    QTest::keyClick(QApplication::focusWidget(), Qt::Key_Return);
    one.Show(false);
    two.Show(true);
    two.RestoreFocus();
    two.Show(false);
    one.Show(true);
    one.RestoreFocus();
    QApplication::processEvents();
    ASSERT_NE(QApplication::focusWidget(), nullptr);
    QTest::keyClick(QApplication::focusWidget(), Qt::Key_Return);
    // One Enter before the visit to page two and one after it must both press NEXT. A default
    // button left over from page two would show here as 2000.
    EXPECT_EQ(window.root.heard, (std::vector<int32_t>{2001, 2001}));
}

// Keys typed on a page without a control to take them went to the age field of the
// page shown before, hidden by then.
TEST_F(QtDialogsTest, KeysOnAPageWithoutControlsReachNoHiddenField)
{
    TwoPages window(">PAGE ONE_ 0 0 320 200 0 One\n"
                    ">EDIT AGE_ 10 10 50 20 _\n"
                    ">PAGE TWO_ 0 0 320 200 0 Two\n"
                    ">CAPTION -TXT 10 10 200 40 Ask a parent\n");
    VkRegPage& one = window.Page(0);
    VkRegPage& two = window.Page(1);
    QWidget* top = window.top;
    ASSERT_TRUE(QTest::qWaitForWindowActive(top));
    two.Show(false);
    one.RestoreFocus();
    QApplication::processEvents();
    VkWind& age = *one.FindByCode(FieldCode("AGE_"));
    ASSERT_TRUE(age.HasFocus());
    QTest::keyClicks(QApplication::focusWidget(), "10");
    ASSERT_EQ(age.GetValue(), "10");

    one.Show(false);
    two.Show(true);
    two.RestoreFocus();
    QApplication::processEvents();
    // Navigation keys, letters, Tab and a digit are tried in turn. The digit matters most, as an
    // age field that still received keys would take it and no longer read "10".
    for (int key : {int(Qt::Key_Home), int(Qt::Key_Down), int(Qt::Key_A), int(Qt::Key_B), int(Qt::Key_Tab), int(Qt::Key_7)}) {
        // The window hands a key to its focus widget, hidden or not.
        QWidget* target = top->focusWidget() ? top->focusWidget() : top;
        EXPECT_TRUE(target->isVisible()) << "key " << key << " goes to a hidden widget";
        QTest::keyClick(target, Qt::Key(key));
        QApplication::processEvents();
    }
    EXPECT_EQ(age.GetValue(), "10");
}

TEST_F(QtDialogsTest, EachEnglishDialogIsPictured)
{
    for (const char* name : {"BASE", "BASEPAGE", "2011", "2100", "2102", "2110", "2120", "2122", "2130", "2140"}) {
        BetterDialog dialog(name, nullptr);
        ASSERT_TRUE(dialog.Create()) << name;
        QWidget* window = QtDialogBackend::WidgetOf(dialog.Peer());
        ASSERT_NE(window, nullptr);
        QApplication::processEvents();
        QPixmap picture = window->grab();
        const DialogTemplate* layout = dialog.Layout();
        // Layout sizes are taken as pixels one to one, so the grabbed picture must match them
        // exactly.
        EXPECT_EQ(picture.size(), QSize(layout->width, layout->height)) << name;
        std::string path = std::filesystem::absolute(std::string("registration_dialog_") + name + ".png").string();
        ASSERT_TRUE(picture.save(QString::fromStdString(path))) << path;
        RecordProperty(std::string("picture_") + name, path);
        if (std::string(name) == "2011") {
            const IconResource* icon = DialogLibrary::Program().FindIcon(2014);
            ASSERT_NE(icon, nullptr);
            // Samples pixel 32,19, which is 16 across and 3 down from 16,16. QColor ignores the
            // alpha byte of a QRgb, so the plain colour number compares as opaque.
            EXPECT_EQ(picture.toImage().pixelColor(16 + 16, 16 + 3), QColor(static_cast<QRgb>(icon->colour)))
                << "the placeholder icon in the icon item";
        }
    }
}
