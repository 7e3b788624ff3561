/*
 * Builds one page from a script held in a string, with Qt widgets over a model of controls, and
 * checks that the two agree. The fixture's SetUp makes the page; each test then fetches a control
 * both ways, Model(code) for the state and Widget(code) for what the user sees. Input goes in as
 * keys, pastes or menu choices at the widget and is read back from the model, and the widget is
 * read again where the model may have changed the text. Constraints and string tables are shared
 * by the whole program, so the tests that fill them also free them.
 */
#include "registration/qt/QtBackend.h"
#include "registration/qt/QtFieldWidgets.h"

#include "registration/constraints/Constraint.h"
#include "registration/controls/ControlStatements.h"
#include "registration/controls/EditControls.h"
#include "registration/controls/Groups.h"
#include "registration/controls/ListControls.h"
#include "registration/controls/StaticControls.h"
#include "registration/controls/VkDateField.h"

#include "support/QtTestApp.h"
#include "tests/registration/BuiltMessageTables.h"
#include "support/BitmapFile.h"

#include <gtest/gtest.h>

#include <QApplication>
#include <QGroupBox>
#include <QKeyEvent>
#include <QLabel>
#include <QPixmap>
#include <QClipboard>
#include <QPlainTextEdit>
#include <QTest>
#include <QTimer>
#include <QToolTip>

#include <filesystem>
#include <sstream>
#include <string>

namespace {

// The numbers the tests expect come from this text. In the Year list "->" opens a submenu, "--"
// ends it and "-|" starts a new column, so the menu has three top entries: Year, 1900 - 1919 and
// 2000.
const char kPage[] = ">LIST States\nClick to Select\nAlabama\nGuam\n"
                     ">LIST Month\nMonth\nJanuary\nFebruary\n"
                     ">LIST Year\nYear\n->1900 - 1919\n1900\n1901\n--\n-|2000\n"
                     ">FONT Body Sans 9 C\n"
                     ">CAPTION CAPT 10 5 200 18 Registration details\n"
                     ">HORIZRULE RULE 10 26 300 2 -1\n"
                     ">BOX BOX1 10 32 300 120 0 Address\n"
                     ">USEFONT Nothing\n"
                     ">EDIT NAME 20 52 120 20 Smith\n"
                     ">EDIT NOTE 150 52 150 40 _\n"
                     ">MASKEDIT PHON 20 78 120 20 _\n"
                     ">COMBO States STAT 20 100 120 100 -1 0 1 Texas\n"
                     ">POPUP Year YEAR 150 100 80 22 -1 1 0 _\n"
                     ">DATEFIELD Month Year DATE 20 160 200 22 -1 0\n"
                     ">GRAPHIC PICT 250 160 0 BLUE\n";

class QtFieldWidgetsTest : public QtPageTest<VkBasicWindow> {
protected:
    QtFieldWidgetsTest() : QtPageTest("zm-qtfields-") {}

    void SetUp() override
    {
        // An ASSERT that fails in a called function returns from that function alone;
        // ASSERT_NO_FATAL_FAILURE is what stops SetUp as well. The temp folder has to exist before
        // BLUE.bmp is written.
        ASSERT_NO_FATAL_FAILURE(TempFolderTest::SetUp());
        FreeConstraints();
        WriteBytes("BLUE.bmp", BitmapFile(6, 3, 0x10, 0x20, 0xC0));
        ASSERT_NO_FATAL_FAILURE(BuildPage(kPage, 320, 200, 200, [this] {
            // AddConstraint takes the constraint over, and the model gets just its address, so the
            // constraints have to stay while keys are typed. They are freed in TearDown.
            Model("PHON").SetConstraint(
                &AddConstraint(std::make_unique<MaskConstraint>("PHON", 0, "000-0000", "   -    ")));
        }));
    }
    void TearDown() override
    {
        FreeConstraints();
        QtPageTest::TearDown();
    }
};

TEST_F(QtFieldWidgetsTest, KeysTypedIntoAMaskedFieldAreTheModelsToDecide)
{
    auto& model = static_cast<VkMaskEdit&>(Model("PHON"));
    auto* edit = static_cast<QtLineEdit*>(Widget("PHON"));
    edit->setFocus();
    edit->setCursorPosition(0);
    // The mask takes digits and holds a dash at index 3. The x is refused, 555 fills indexes 0 to
    // 2, and the 1 goes past the dash to index 4, which leaves the caret at 5.
    QTest::keyClicks(edit, "55x51");
    EXPECT_EQ(model.GetText(), "555-1   ");
    EXPECT_EQ(edit->text(), "555-1   ");
    EXPECT_EQ(edit->cursorPosition(), 5);
    EXPECT_EQ(edit->BlockCaret(), QSize(7, 14));

    QTest::keyClick(edit, Qt::Key_Left);
    QTest::keyClick(edit, Qt::Key_Left);
    QTest::keyClick(edit, Qt::Key_Left);
    EXPECT_EQ(edit->cursorPosition(), 2);
    // Backspace at 2 takes out index 1. The digit after it moves up and a blank fills index 2, but
    // nothing crosses the dash: "555-1" becomes "55 -1", not "551". Delete then takes out index 1
    // again without moving the caret.
    QTest::keyClick(edit, Qt::Key_Backspace);
    EXPECT_EQ(edit->text(), "55 -1   ");
    EXPECT_EQ(edit->cursorPosition(), 1);
    QTest::keyClick(edit, Qt::Key_Delete);
    EXPECT_EQ(edit->text(), "5  -1   ");
    EXPECT_EQ(model.GetText(), "5  -1   ");
}

TEST_F(QtFieldWidgetsTest, PlainEditsAndCombosReportToTheirModels)
{
    auto* name = static_cast<QLineEdit*>(Widget("NAME"));
    EXPECT_EQ(name->text(), "Smith");
    EXPECT_NE(dynamic_cast<QtTextEdit*>(Widget("NOTE")), nullptr);
    name->setFocus();
    QTest::keyClick(name, Qt::Key_End);
    QTest::keyClicks(name, "son");
    EXPECT_EQ(Model("NAME").GetValue(), "Smithson");
    // Focus on another field makes NAME lose its own; its model then reports a selection end of 0,
    // though the caret stood after "Smithson".
    Widget("PHON")->setFocus();
    auto& edit = static_cast<VkEdit&>(Model("NAME"));
    EXPECT_EQ(edit.SelectionEnd(), 0);

    auto* combo = static_cast<QComboBox*>(Widget("STAT"));
    auto& model = static_cast<VkCombo&>(Model("STAT"));
    EXPECT_EQ(combo->count(), 3);
    EXPECT_TRUE(combo->isEditable());
    // The script gives STAT a height of 100, but the closed combo has to be lower than that.
    EXPECT_LT(combo->height(), 100);
    combo->setFocus();
    QTest::keyClick(combo, Qt::Key_Down);
    QTest::keyClick(combo, Qt::Key_Down);
    // The qualified call reads the state as VkControl keeps it, whatever VkCombo does under the
    // same name. Entry 0 is "Click to Select", so 2 is Guam.
    EXPECT_EQ(model.VkControl::GetState(), 2);
    EXPECT_EQ(model.GetValue(), "Guam");
    combo->setFocus();
    combo->lineEdit()->selectAll();
    QTest::keyClicks(combo->lineEdit(), "Texas");
    EXPECT_EQ(model.GetValue(), "Texas");
}

// Key presses with text that no key of QTest's own table makes.
void TypeText(QWidget* widget, const QString& text)
{
    // sendEvent delivers each press before it returns, so the caller can check the model at once.
    // One press carries one UTF-16 unit; a character that needs two would arrive as halves.
    for (QChar c : text) {
        QKeyEvent press(QEvent::KeyPress, Qt::Key_unknown, Qt::NoModifier, QString(c));
        QApplication::sendEvent(widget, &press);
    }
}

// "Алёна" was shown and sent as "?????" with no word: the service takes Windows-1252, so
// such characters are refused as they are typed or pasted, and those of it are taken.
TEST_F(QtFieldWidgetsTest, CharactersOutsideWindows1252AreRefusedAtTheKeyboard)
{
    auto* name = static_cast<QLineEdit*>(Widget("NAME"));
    auto* note = static_cast<QPlainTextEdit*>(Widget("NOTE"));
    auto* combo = static_cast<QComboBox*>(Widget("STAT"));
    // The combo's keys go to its inner line edit, which is the widget that takes the text.
    const std::pair<QWidget*, const char*> fields[] = {
        {name, "NAME"}, {note, "NOTE"}, {combo->lineEdit(), "STAT"}, {Widget("PHON"), "PHON"}};
    for (auto [widget, code] : fields) {
        widget->setFocus();
        const std::string before = Model(code).GetValue();
        TypeText(widget, QString::fromUtf8("\u0410\u043b\u0451\u043d\u0430"));
        EXPECT_EQ(Model(code).GetValue(), before) << code;
    }
    // A paste brings no key press with the text, so it needs its own check beside the typed one.
    QApplication::clipboard()->setText(QString::fromUtf8("\u0410\u043b\u0451\u043d\u0430"));
    name->setFocus();
    name->paste();
    note->setFocus();
    note->paste();
    EXPECT_EQ(Model("NAME").GetValue(), "Smith");
    EXPECT_EQ(Model("NOTE").GetValue().find('?'), std::string::npos);

    name->setFocus();
    QTest::keyClick(name, Qt::Key_End);
    TypeText(name, QString::fromUtf8(" Zo\u00eb"));
    // The model holds Windows-1252 bytes: U+00EB is the single byte EB there, where UTF-8 would
    // give two.
    EXPECT_EQ(Model("NAME").GetValue(), "Smith Zo\xeb");
}

// "Łopez" became "opez" with a beep and no word why.
TEST_F(QtFieldWidgetsTest, RefusedLettersAreExplainedBesideTheFieldInTheWizardsLanguage)
{
    auto* name = static_cast<QLineEdit*>(Widget("NAME"));
    struct Case {
        const char* language;  // the built message tables read, none for English
        const char* start;
    } cases[] = {{nullptr, "This letter cannot be sent"}, {"FR", "Cette lettre ne peut pas"},
                 {"DE", "Dieser Buchstabe kann nicht"}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.language ? c.language : "EN");
        // The tables of the round before have to go first, or English, which reads none, would
        // find another language's texts.
        FreeStringTables();
        if (c.language)
            ASSERT_NO_FATAL_FAILURE(ReadBuiltMessageTables(c.language));
        QToolTip::hideText();
        name->setFocus();
        // With the old text selected, the first letter accepted replaces it. The first letter is
        // refused and "opez" is left in each round, whatever the round before put there.
        name->selectAll();
        TypeText(name, QString::fromUtf8("\u0141opez"));
        EXPECT_EQ(Model("NAME").GetValue(), "opez");
        EXPECT_TRUE(QToolTip::isVisible());
        EXPECT_TRUE(QToolTip::text().startsWith(QString::fromUtf8(c.start))) << QToolTip::text().toStdString();
    }
    FreeStringTables();
    QToolTip::hideText();
}

TEST_F(QtFieldWidgetsTest, PopupMenuMatchesItsList)
{
    auto* button = static_cast<QtPopupButton*>(Widget("YEAR"));
    EXPECT_EQ(button->text(), "Year");
    QList<QAction*> actions = button->Menu()->actions();
    ASSERT_EQ(actions.size(), 3);
    EXPECT_EQ(actions[0]->text(), "Year");
    // An action's data is the entry's place in the whole list counted from 1, the submenu's
    // heading included: Year 1, the heading 2, 1900 3 and 1901 4. The model's state counts from 0,
    // so 1901 is state 3 further down.
    EXPECT_EQ(actions[0]->data().toInt(), 1);
    ASSERT_NE(actions[1]->menu(), nullptr);
    EXPECT_EQ(actions[1]->text(), "1900 - 1919");
    QList<QAction*> sub = actions[1]->menu()->actions();
    ASSERT_EQ(sub.size(), 2);
    EXPECT_EQ(sub[1]->text(), "1901");
    EXPECT_EQ(sub[1]->data().toInt(), 4);
    EXPECT_EQ(actions[2]->text(), "2000");
    EXPECT_TRUE(actions[2]->property("newColumn").toBool());

    // Pressing the button opens the menu; the item chosen there reaches the model and
    // shows in the caption.
    QTimer::singleShot(0, button->Menu(), [&] {
        sub[1]->trigger();
        button->Menu()->close();
    });
    // The timer has to be set before this press, because the menu is open while the press is
    // handled and the checks follow at once.
    QTest::mousePress(button, Qt::LeftButton);
    EXPECT_EQ(static_cast<VkPopup&>(Model("YEAR")).GetState(), 3);
    EXPECT_EQ(button->text(), "1901");
    auto& date = static_cast<VkDateField&>(Model("DATE"));
    // 1900 divides by 100 but not by 400, so its February has 28 days and day 31 is brought down
    // to 28. The day menu then has 29 entries, the 28 days and one more.
    date.SetValue("2/31/1900");
    EXPECT_EQ(static_cast<QPushButton*>(QtWindowBackend::WidgetOf(date.Day().Peer()))->text(), "28");
    EXPECT_EQ(static_cast<QtPopupButton*>(QtWindowBackend::WidgetOf(date.Day().Peer()))->Menu()->actions().size(), 29);
}

TEST_F(QtFieldWidgetsTest, PageOfControlsIsDrawn)
{
    auto* caption = static_cast<QLabel*>(Widget("CAPT"));
    EXPECT_EQ(caption->text(), "Registration details");
    EXPECT_TRUE(caption->alignment() & Qt::AlignHCenter);
    EXPECT_FALSE(caption->autoFillBackground());
    EXPECT_EQ(static_cast<QGroupBox*>(Widget("BOX1"))->title(), "Address");
    // The script gives the picture a position but no size; the 6 by 3 is that of BLUE.bmp.
    EXPECT_EQ(Widget("PICT")->geometry(), QRect(250, 160, 6, 3));
    EXPECT_FALSE(Widget("PICT")->isEnabled());

    QImage rule = Widget("RULE")->grab().toImage();
    // The rule is two pixels high, a dark row over a light one. Column 299 is the last of its 300,
    // so the light row has to reach the end.
    EXPECT_EQ(rule.pixelColor(5, 0), QColor(85, 85, 85));
    EXPECT_EQ(rule.pixelColor(299, 1), QColor(238, 238, 238));
    QImage picture = Widget("PICT")->grab().toImage();
    EXPECT_EQ(picture.pixelColor(2, 1), QColor(0x10, 0x20, 0xC0));

    QPixmap shot = top->grab();
    EXPECT_EQ(shot.size(), QSize(320, 200));
    // The relative name is resolved against the current folder, not the test's temp folder, so the
    // picture is still there after TearDown.
    std::string path = std::filesystem::absolute("registration_controls.png").string();
    ASSERT_TRUE(shot.save(QString::fromStdString(path)));
    RecordProperty("picture", path);
    std::printf("picture of the controls: %s\n", path.c_str());
}

} // namespace
