// Runs only under Xvfb (ZM_XVFB set, see tests/CMakeLists.txt): the registration
// wizard built from our English page script in a real window, walked through as a new
// owner would, with the keyboard and the mouse.
#include "registration/qt/QtBackend.h"
#include "registration/qt/QtDialogs.h"
#include "registration/qt/QtFieldWidgets.h"
#include "registration/qt/QtIdlePump.h"
#include "registration/qt/QtWizardWindow.h"

#include "registration/app/CWy52kApp.h"
#include "registration/constraints/Constraint.h"
#include "registration/core/Messages.h"
#include "registration/core/StringTable.h"
#include "registration/dialogs/DialogTemplate.h"
#include "registration/dialogs/Pages.h"
#include "registration/graphics/Dib.h"
#include "registration/script/VkFont.h"
#include "registration/wizard/ProductPages.h"
#include "registration/wizard/RegWind.h"

#include "platform/ProgramFile.h"
#include "platform/TextEncoding.h"

#include "support/QtTestApp.h"
#include "support/SavedEnvironment.h"

#include <QApplication>
#include <QCheckBox>
#include <QComboBox>
#include <QGroupBox>
#include <QLabel>
#include <QLineEdit>
#include <QMenu>
#include <QPushButton>
#include <QRadioButton>
#include <QStyle>
#include <QTest>

#include <sstream>

namespace {

// What of a text does not fit its control: a line wider than the control, or wrapped
// lines taller than it. Empty when it fits.
std::string TextMisfit(const QWidget& widget)
{
    // Text is measured in the widget's own font against its contents rectangle, and the kind of
    // widget decides what else takes up room. The answer is a sentence for the problem list.
    const QFontMetrics metrics(widget.font());
    const QRect area = widget.contentsRect();
    // The reserved pixels are those the text cannot use, such as a mark, an arrow or margins. Text
    // of 90 with 20 reserved is reported as 110 in a control of 100, while a sum of exactly 100
    // fits.
    auto wider = [&](const QString& text, int reserved) {
        const int width = metrics.horizontalAdvance(text) + reserved;
        return width > area.width() ? "\"" + text.toStdString() + "\" is " + std::to_string(width) +
                                          " pixels wide in " + std::to_string(area.width())
                                    : std::string();
    };
    if (const auto* label = qobject_cast<const QLabel*>(&widget)) {
        if (label->text().isEmpty() || !label->pixmap().isNull())
            return {};
        if (!label->wordWrap())
            return wider(label->text(), 0);
        // Wrapping breaks at spaces, so a single word wider than the label runs over however high
        // the label is. Each word is measured alone before the height is.
        for (const QString& word : label->text().split(' ', Qt::SkipEmptyParts)) {
            if (std::string misfit = wider(word, 0); !misfit.empty())
                return misfit;
        }
        // The rectangle sets the width to wrap at, and the height that comes back may be more than
        // the rectangle's: three lines of 14 need 42 and do not fit in 40.
        const int height = metrics.boundingRect(area, Qt::TextWordWrap, label->text()).height();
        return height > area.height() ? "\"" + label->text().toStdString() + "\" needs " + std::to_string(height) +
                                            " pixels of height in " + std::to_string(area.height())
                                      : std::string();
    }
    const QStyle* style = widget.style();
    if (const auto* radio = qobject_cast<const QRadioButton*>(&widget))
        return wider(radio->text(), style->pixelMetric(QStyle::PM_ExclusiveIndicatorWidth) +
                                        style->pixelMetric(QStyle::PM_RadioButtonLabelSpacing));
    if (const auto* check = qobject_cast<const QCheckBox*>(&widget))
        return wider(check->text(),
                     style->pixelMetric(QStyle::PM_IndicatorWidth) + style->pixelMetric(QStyle::PM_CheckBoxLabelSpacing));
    if (const auto* combo = qobject_cast<const QComboBox*>(&widget)) {
        // A list shows its chosen entry beside the arrow: each must fit.
        const int arrow = style->pixelMetric(QStyle::PM_ScrollBarExtent) + 8;
        for (int i = 0; i < combo->count(); ++i) {
            if (std::string misfit = wider(combo->itemText(i), arrow); !misfit.empty())
                return misfit;
        }
        return {};
    }
    if (const auto* popup = dynamic_cast<const QtPopupButton*>(&widget); popup && popup->Menu()) {
        // A pop-up button shows the entry chosen from its menu: each must fit.
        for (const QAction* action : popup->Menu()->actions()) {
            // An entry with a submenu opens a further list and is no choice itself.
            if (action->menu())
                continue;
            if (std::string misfit = wider(action->text(), 2 * style->pixelMetric(QStyle::PM_ButtonMargin));
                !misfit.empty())
                return misfit;
        }
    }
    // A pop-up button whose entries fit comes here too, so the caption it shows now is measured
    // like that of a plain button.
    if (const auto* button = qobject_cast<const QPushButton*>(&widget))
        return wider(button->text(), 2 * style->pixelMetric(QStyle::PM_ButtonMargin));
    if (const auto* box = qobject_cast<const QGroupBox*>(&widget))
        return wider(box->title(), 16);
    // Kinds not handled above, such as line edits, count as fitting.
    return {};
}

// The text a control shows on itself.
QString TextOf(const QWidget& widget)
{
    if (const auto* label = qobject_cast<const QLabel*>(&widget))
        return label->text();
    // QAbstractButton covers push buttons, radio buttons and check boxes alike. A control of
    // another kind, such as a list or an edit, gives an empty text.
    if (const auto* button = qobject_cast<const QAbstractButton*>(&widget))
        return button->text();
    if (const auto* box = qobject_cast<const QGroupBox*>(&widget))
        return box->title();
    return {};
}

// The texts of a widget's controls, in the order of the widget tree.
void CollectTexts(const QWidget& root, std::vector<QString>& texts)
{
    // Direct children are asked for because the function goes down by itself; a full search would
    // list the deeper controls more than once.
    for (const QWidget* child : root.findChildren<QWidget*>(Qt::FindDirectChildrenOnly)) {
        if (child->isWindow())
            continue;
        // Empty texts are kept, so the same place in two languages' lists means the same control.
        texts.push_back(TextOf(*child));
        CollectTexts(*child, texts);
    }
}

// A control as a problem names it: its kind, text and place.
std::string Name(const QWidget& widget)
{
    const QString text = TextOf(widget);
    // The place is relative to the parent, as the script or dialog layout gives it, which makes
    // the control easy to find there.
    const QRect r = widget.geometry();
    return std::string(widget.metaObject()->className()) + " \"" + text.left(24).toStdString() + "\" (" +
           std::to_string(r.x()) + "," + std::to_string(r.y()) + " " + std::to_string(r.width()) + "x" +
           std::to_string(r.height()) + ")";
}

// Every text of the widget's controls that does not fit, and every two sibling controls
// that overlap without one holding the other (a box around its buttons).
std::vector<std::string> FitProblems(const QWidget& root, const std::string& where)
{
    // The root itself is not measured, just what is inside it. Each level checks its own children
    // and then calls itself for theirs, so all the problems of a page come back in one list.
    std::vector<std::string> problems;
    // The controls on the page: not the pop-up windows of lists and menus.
    auto children = root.findChildren<QWidget*>(Qt::FindDirectChildrenOnly);
    children.removeIf([](const QWidget* child) { return child->isWindow(); });
    for (const QWidget* child : children) {
        if (std::string misfit = TextMisfit(*child); !misfit.empty())
            problems.push_back(where + ": " + misfit);
        for (const std::string& problem : FitProblems(*child, where))
            problems.push_back(problem);
    }
    // Siblings share a parent and so the same coordinates, which lets their rectangles be compared
    // directly. Starting j after i takes each pair once.
    for (size_t i = 0; i < children.size(); ++i) {
        for (size_t j = i + 1; j < children.size(); ++j) {
            const QRect a = children[i]->geometry();
            const QRect b = children[j]->geometry();
            // Controls at 0 and 90, each 100 wide on the same line, overlap. At 0 and 100 they
            // merely touch, since the first one's last column is 99.
            if (a.intersects(b) && !a.contains(b) && !b.contains(a))
                problems.push_back(where + ": " + Name(*children[i]) + " overlaps " + Name(*children[j]));
        }
    }
    return problems;
}

// A dialog layout's texts laid out as the dialogs lay them out, in its font.
std::vector<std::string> DialogFitProblems(const DialogTemplate& layout)
{
    // The window is not shown; geometry and fonts are enough for measuring. It owns the controls
    // made below and deletes them when it goes out of scope.
    QWidget window;
    window.setFixedSize(layout.width, layout.height);
    // Face names and texts in a layout are Windows-1252 bytes and have to become UTF-8 before Qt
    // gets them.
    QFont font(QString::fromStdString(platform::Cp1252ToUtf8(layout.fontFace)));
    font.setPointSize(layout.fontPoints);
    window.setFont(font);
    for (const DialogItem& item : layout.items) {
        const QString text = QString::fromStdString(platform::Cp1252ToUtf8(item.text));
        QWidget* widget = nullptr;
        if (item.kind == DialogItemKind::Text) {
            auto* label = new QLabel(text, &window);
            // With wrapping on, TextMisfit checks a dialog text by its words and its height, not
            // as one long line.
            label->setWordWrap(true);
            widget = label;
        } else if (item.kind == DialogItemKind::Button) {
            widget = new QPushButton(text, &window);
        } else {
            // Items that are neither text nor button are left out, so they take no part in the
            // overlap check either.
            continue;
        }
        widget->setGeometry(item.rect.left, item.rect.top, item.rect.Width(), item.rect.Height());
    }
    return FitProblems(window, "dialog " + layout.name);
}

// Runs the whole program in a real window. A test calls Start and then works the page shown by its
// control codes. The hooks put in place in SetUp catch messages and web addresses in two lists for
// the test to read.
class XvfbDwenWalkTest : public QtAppTest {
protected:
    XvfbDwenWalkTest() : QtAppTest("zm-dwen-") {}

    void SetUp() override
    {
        // Skipping ends SetUp here and the test body does not run, but GoogleTest still calls
        // TearDown, which therefore has to cope with an app and a window that were not made.
        if (!std::getenv("ZM_XVFB"))
            GTEST_SKIP() << "needs Xvfb";
        ASSERT_NO_FATAL_FAILURE(QtAppTest::SetUp());
        setenv("XDG_CONFIG_HOME", PathOf("config").c_str(), 1);
        setenv("XDG_DATA_HOME", PathOf("data").c_str(), 1);
        const std::string program = platform::ProgramFilePath();
        // The content is looked for beside the running program: for /x/bin/tests it is
        // /x/bin/Registration.
        content = program.substr(0, program.rfind('/')) + "/Registration";
        std::string error;
        ASSERT_TRUE(DialogLibrary::Program().LoadFolder(content, &error)) << error;
        SetBitmapFolder(content + "/Bitmaps");
        SetDialogBackend(&dialogs);
        InstallQtIdlePump(nullptr);
        // Messages are gathered as "caption|text" instead of being shown. The lambda holds this
        // fixture, so TearDown has to take the handler out again.
        SetMessageHandler([this](std::string_view caption, std::string_view text) {
            messages.push_back(std::string(caption) + "|" + std::string(text));
        });
        // No browser is started; true tells the page that the address was opened.
        MethodPage::SetUrlOpener([this](const std::string& url) {
            opened.push_back(url);
            return true;
        });
    }

    void TearDown() override
    {
        // The Qt window was built on the app's window and has to go first. Both go before the
        // pump, the dialog backend and the shared tables they may still use.
        top.reset();
        app.reset();
        RemoveQtIdlePump();
        SetDialogBackend(nullptr);
        SetMessageHandler({});
        MethodPage::SetUrlOpener({});
        // The age class belongs to MethodPage as a whole, not to one page, and would carry over
        // into the next test.
        MethodPage::SetCurrentAgeClass(0);
        FreeConstraints();
        FreeStringTables();
        VkFontMgr::Instance().Reset();
        SetBitmapFolder("");
        QtAppTest::TearDown();
    }

    void Start(const std::vector<std::string>& arguments)
    {
        app = std::make_unique<CWy52kApp>();
        app->SetPrepareFonts(false);
        // Both folders have to be set before InitInstance, which loads the script. The current
        // folder is the test's temp folder, so files written there go away with it.
        app->SetContentFolder(content);
        app->SetCurrentFolder(PathOf("."));
        ASSERT_TRUE(app->InitInstance(arguments)) << app->Failure();
        top = std::make_unique<QtWizardWindow>(*app->Window(), backend);
        top->Show();
        // Qt has no focus widget until the window is active, and the tests send keys to that
        // widget, so both waits come before any input.
        ASSERT_TRUE(QTest::qWaitForWindowExposed(top->Widget()));
        top->Widget()->activateWindow();
        ASSERT_TRUE(QTest::qWaitForWindowActive(top->Widget()));
    }

    RegWind& Window() { return *app->Window(); }
    int PageIndex() const { return app->Window()->CurrentIndex(); }
    // A control of the page shown now.
    QWidget* Widget(const char* code)
    {
        // The search is in the page shown, so a code used on several pages, such as -NXT, finds
        // the button that can be pressed now. A code the page lacks gives null.
        VkWind* model = Window().CurrentPage()->FindByCode(FieldCode(code));
        return model ? QtWindowBackend::WidgetOf(model->Peer()) : nullptr;
    }
    void Click(const char* code)
    {
        QWidget* widget = Widget(code);
        ASSERT_NE(widget, nullptr) << code;
        ASSERT_TRUE(widget->isVisible()) << code;
        // A check box or radio button takes clicks on its mark and label only.
        const bool marked = qobject_cast<QCheckBox*>(widget) || qobject_cast<QRadioButton*>(widget);
        // A null point means the widget's middle. On a wide check box with a short label that
        // would miss, so the click goes 8 pixels in from the left, on the mark.
        QTest::mouseClick(widget, Qt::LeftButton, {}, marked ? QPoint(8, widget->height() / 2) : QPoint());
        QApplication::processEvents();
    }
    void TypeInto(const char* code, const char* text)
    {
        // The click gives the field the focus and the keys follow. What was typed is handed on
        // when the focus leaves, so the caller has to move on before relying on it.
        QWidget* widget = Widget(code);
        ASSERT_NE(widget, nullptr) << code;
        QTest::mouseClick(widget, Qt::LeftButton);
        QTest::keyClicks(widget, text);
    }
    // Types into whatever has the focus, then Tab.
    void TypeAndTab(const char* text)
    {
        // The target is whatever Tab reached last, so a chain of these calls also tests the tab
        // order: a wrong stop puts a value in the wrong field.
        QWidget* focused = QApplication::focusWidget();
        ASSERT_NE(focused, nullptr);
        QTest::keyClicks(focused, text);
        QTest::keyClick(focused, Qt::Key_Tab);
        QApplication::processEvents();
    }
    std::string FocusedCode()
    {
        VkRegPage* page = Window().CurrentPage();
        // Just these fields are told apart. The focus on anything else of the page gives "other",
        // and so does no focus at all.
        for (const char* code : {"FNAM", "LNAM", "ADR1", "CITY", "ZIP_", "PHON", "EMAL", "PMAL"}) {
            if (Widget(code) && Widget(code) == QApplication::focusWidget())
                return code;
        }
        return page ? "other" : "none";
    }
    // This looks through the whole window, not just the page shown. The code has to exist, since
    // the control found is used at once.
    std::string Value(const char* code) { return Window().FindByCode(FieldCode(code))->GetValue(); }
    void Shot(const std::string& name)
    {
        // Pictures go to the current folder, outside the temp folder, and outlast the test.
        const std::string path = std::filesystem::absolute(name).string();
        ASSERT_TRUE(top->Widget()->grab().save(QString::fromStdString(path)));
        RecordProperty(name, path);
        std::printf("picture: %s\n", path.c_str());
    }

    SavedEnvironment environment{"XDG_CONFIG_HOME", "XDG_DATA_HOME"};
    std::string content;
    // Members are destroyed from the last to the first, so the backends declared here outlive the
    // app and the window that use them.
    QtWindowBackend backend;
    QtDialogBackend dialogs;
    std::unique_ptr<CWy52kApp> app;
    std::unique_ptr<QtWizardWindow> top;
    std::vector<std::string> messages;
    std::vector<std::string> opened;
};

TEST_F(XvfbDwenWalkTest, NewOwnerWalksEveryPageAndSwitchesToGerman)
{
    ASSERT_NO_FATAL_FAILURE(Start({}));
    EXPECT_EQ(PageIndex(), 0);
    EXPECT_EQ(top->Widget()->windowTitle(), "Zelbrin Math - Welcome");
    Shot("dwen_page0.png");

    // Enter on the welcome page presses its default button, Next.
    QTest::keyClick(QApplication::focusWidget() ? QApplication::focusWidget() : top->Widget(), Qt::Key_Return);
    // The page change has to be worked through before the index is read.
    QApplication::processEvents();
    ASSERT_EQ(PageIndex(), 1);

    // An adult who sends by mail: the method list is the full one; Next jumps to the
    // personal-data page.
    TypeInto("-AGG", "34");
    auto* methods = qobject_cast<QComboBox*>(Widget("-RMT"));
    ASSERT_NE(methods, nullptr);
    QTest::mouseClick(methods, Qt::LeftButton);  // the age field loses the focus
    QApplication::processEvents();
    // The click also opened the list. Left open, it would take the Down key below as a move within
    // the pop-up, not as a choice.
    if (QWidget* popup = QApplication::activePopupWidget())
        popup->close();
    EXPECT_EQ(methods->count(), 6);
    QTest::keyClick(methods, Qt::Key_Down);
    EXPECT_EQ(methods->currentIndex(), 1);
    Click("-NXT");
    // From page 1 the wizard goes straight to page 4; pages 2 and 3 are for younger owners, as the
    // tests with ages 15 and 10 show.
    ASSERT_EQ(PageIndex(), 4);
    EXPECT_EQ(MethodPage::CurrentAgeClass(), 3);
    EXPECT_FALSE(Widget("PMAL")->isVisible());
    EXPECT_TRUE(Widget("EMAL")->isVisible());

    // Next with the required fields empty keeps the page and says why.
    Click("-NXT");
    EXPECT_EQ(PageIndex(), 4);
    EXPECT_FALSE(messages.empty());
    // The focus is put on the first field that lacks its value, so the owner can type at once.
    EXPECT_EQ(FocusedCode(), "FNAM");

    // Typing and Tab through the fields, as a new owner fills them in.
    TypeAndTab("Ann");
    EXPECT_EQ(FocusedCode(), "LNAM");
    TypeAndTab("Lee");
    TypeAndTab("12 High Street");
    TypeAndTab("Oslo");
    EXPECT_EQ(FocusedCode(), "ZIP_");
    TypeAndTab("01234");
    EXPECT_EQ(FocusedCode(), "PHON");
    TypeAndTab("5550123456");
    TypeInto("EMAL", "ann@example.com");

    // Back to the method page and forward again: the values stay. The method list is
    // filled afresh when its page is shown, so the owner chooses mail again.
    Click("-BCK");
    ASSERT_EQ(PageIndex(), 1);
    // The combo found earlier is still good, because going back and forth keeps the pages. That
    // ends with the change of language below.
    methods->setFocus();
    QTest::keyClick(methods, Qt::Key_Down);
    Click("-NXT");
    ASSERT_EQ(PageIndex(), 4);
    EXPECT_EQ(Value("FNAM"), "Ann");
    EXPECT_EQ(Value("ZIP_"), "01234");

    // German on page 4: the pages come back in German with the owner's values.
    auto* language = qobject_cast<QComboBox*>(Widget("-Lng"));
    ASSERT_NE(language, nullptr);
    language->setFocus();
    // A letter typed on a list picks the entry that begins with it, here German.
    QTest::keyClicks(language, "D");
    // The switch builds the pages again, and several rounds of events let it finish. Widgets are
    // looked up afresh afterwards, since those found before belong to the old pages.
    for (int i = 0; i < 5; ++i)
        QApplication::processEvents();
    EXPECT_EQ(Window().LanguageCode(), "DE");
    // German has index 3 and moves a text's number by 600, so 2011 becomes 2611.
    EXPECT_EQ(Window().Language().OffsetId(2011), 2611);
    ASSERT_EQ(PageIndex(), 4);
    EXPECT_EQ(top->Widget()->windowTitle(), "Zelbrin Math - Ihre Angaben");
    EXPECT_EQ(qobject_cast<QLineEdit*>(Widget("FNAM"))->text(), "Ann");
    EXPECT_EQ(Value("LNAM"), "Lee");
    EXPECT_EQ(Value("EMAL"), "ann@example.com");
    // The digits were typed without dashes; the field put them in after the third and the sixth,
    // and they came through the change of language.
    EXPECT_EQ(Value("PHON"), "555-012-3456");
    Shot("dwen_page4_german.png");

    // The modem page keeps the method chosen before; a toll call shows its number.
    Click("-NXT");
    ASSERT_EQ(PageIndex(), 5);
    // The method is stored as the code of its radio button, so the value can be clicked as it
    // stands further down.
    EXPECT_EQ(Value(";MTH"), ";BRR");
    Click(";MDR");
    EXPECT_TRUE(Widget("-HID")->isVisible());
    auto* call = qobject_cast<QComboBox*>(Widget("LOCA"));
    call->setFocus();
    QTest::keyClick(call, Qt::Key_Down);
    EXPECT_EQ(Value("_CAL"), "5550199");
    // Mail is chosen again after the look at the modem part, so the fields compared at the end are
    // those of a mail registration.
    Click(";BRR");
    EXPECT_FALSE(Widget("-HID")->isVisible());

    // The contact page: yes to news, with its way of sending preset to "Either".
    Click("-NXT");
    ASSERT_EQ(PageIndex(), 6);
    EXPECT_FALSE(Widget("-YSN")->isVisible());
    Click("-YS1");
    EXPECT_TRUE(Widget("-YSN")->isVisible());
    EXPECT_EQ(Value("NEMA"), "Either");
    Click("-NXT");
    ASSERT_EQ(PageIndex(), 7);
    Shot("dwen_last_page.png");

    std::ostringstream block;
    WriteFieldBlock(block, Window().Fields(), FieldBlockForm::FtpFile);
    const char* source = std::getenv("ZM_TEST_SOURCE_DIR");
    ASSERT_NE(source, nullptr);
    const std::filesystem::path golden = std::filesystem::path(source) / "registration/qt/golden/dwen_walk_fields.txt";
    // In update mode the file is written first and the comparison below then reads what was just
    // written, so such a run proves nothing about the fields.
    if (const char* update = std::getenv("ZM_UPDATE_GOLDEN"); update && std::string(update) == "1")
        WriteFileBytes(golden, block.str());
    EXPECT_EQ(block.str(), ReadFileBytes(golden)) << "golden " << golden << " (ZM_UPDATE_GOLDEN=1 writes it)";
    // Registering by mail opens no web address on any page.
    EXPECT_TRUE(opened.empty());
}

TEST_F(XvfbDwenWalkTest, EachLanguageOfTheCommandLineShowsItsWelcomePage)
{
    struct Case {
        const char* code;
        int index;
        const char* title;
    };
    // The numbers are places in the program's own language table and have gaps, so the position in
    // this list cannot stand in for them.
    const Case cases[] = {{"EN", 0, "Zelbrin Math - Welcome"},   {"FR", 1, "Zelbrin Math - Bienvenue"},
                          {"DE", 3, "Zelbrin Math - Willkommen"}, {"IT", 4, "Zelbrin Math - Benvenuto"},
                          {"ES", 8, "Zelbrin Math - Bienvenido"}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.code);
        ASSERT_NO_FATAL_FAILURE(Start({std::string("/language=") + c.code}));
        EXPECT_EQ(top->Widget()->windowTitle(), c.title);
        EXPECT_EQ(Window().Language().GetIndex(), c.index);
        Shot(std::string("dwen_welcome_") + c.code + ".png");
        // TearDown comes once for the whole test, so each round clears up by itself, in the same
        // order: window, app, then the shared tables. The next language would otherwise start on
        // top of this one's texts and fonts.
        top.reset();
        app.reset();
        FreeConstraints();
        FreeStringTables();
        VkFontMgr::Instance().Reset();
    }
}

TEST_F(XvfbDwenWalkTest, EveryTextFitsItsControlInEveryLanguage)
{
    std::vector<std::string> problems;
    // The English texts of each page; another language may share only these words.
    std::vector<std::vector<QString>> english;
    const QStringList shared = {"", "OK", "Modem", "E-mail", "Internet (FTP)", "No", "Post"};
    // English has to come first, because its texts are what the other languages are measured
    // against.
    for (const char* code : {"EN", "FR", "DE", "IT", "ES"}) {
        ASSERT_NO_FATAL_FAILURE(Start({std::string("/language=") + code}));
        // Pages are taken by index and measured without being walked to, so those that depend on
        // the owner's age are covered too.
        for (int i = 0; i < Window().PageCount(); ++i) {
            VkRegPage* page = Window().Page(i);
            ASSERT_NE(page, nullptr);
            const QWidget* widget = QtWindowBackend::WidgetOf(page->Peer());
            ASSERT_NE(widget, nullptr) << code << " page " << i;
            const std::string where = std::string(code) + " page " + std::to_string(i);
            for (const std::string& problem : FitProblems(*widget, where))
                problems.push_back(problem);
            std::vector<QString> texts;
            CollectTexts(*widget, texts);
            // The list grows during the English round, one entry a page: at page 2 it holds two
            // entries, and 2 <= 2 adds the third. In later rounds the entry is there and the
            // comparison runs.
            if (english.size() <= static_cast<size_t>(i)) {
                english.push_back(texts);
            } else {
                // The texts are paired by position, which makes sense just when both pages have
                // the same number of controls.
                ASSERT_EQ(texts.size(), english[i].size()) << where;
                for (size_t t = 0; t < texts.size(); ++t) {
                    if (texts[t] == english[i][t] && !shared.contains(texts[t]))
                        problems.push_back(where + ": English left: \"" + texts[t].toStdString() + "\"");
                }
            }
            // The page's picture, taken last: grabbing adds the style's helper widgets.
            const std::string shot = std::filesystem::absolute(std::string("dwen_") + code + "_page" +
                                                               std::to_string(i) + ".png").string();
            EXPECT_TRUE(const_cast<QWidget*>(widget)->grab().save(QString::fromStdString(shot))) << shot;
        }
        top.reset();
        app.reset();
        FreeConstraints();
        FreeStringTables();
        VkFontMgr::Instance().Reset();
    }
    // The dialog layouts belong to the shared library, not to one running app, so they are checked
    // once, after the languages.
    for (const DialogTemplate& layout : DialogLibrary::Program().Templates()) {
        for (const std::string& problem : DialogFitProblems(layout))
            problems.push_back(problem);
    }
    // All the misfits are reported in one failure, so one run shows everything there is to change.
    std::string all;
    for (const std::string& problem : problems)
        all += problem + "\n";
    EXPECT_TRUE(problems.empty()) << all;
}

TEST_F(XvfbDwenWalkTest, WebMethodOfATeenagerOpensTheThirdAddress)
{
    ASSERT_NO_FATAL_FAILURE(Start({}));
    Click("-NXT");
    TypeInto("-AGG", "15");
    auto* methods = qobject_cast<QComboBox*>(Widget("-RMT"));
    // Moving the focus to the list takes it from the age field, and the methods offered depend on
    // the age. The events are run before the list is used.
    methods->setFocus();
    QApplication::processEvents();
    for (int i = 0; i < 2; ++i)
        QTest::keyClick(methods, Qt::Key_Down);
    Click("-NXT");
    EXPECT_EQ(PageIndex(), 2);
    // The count is asserted first because the next line reads the first entry.
    ASSERT_EQ(opened.size(), 1u);
    EXPECT_EQ(opened[0], "http://localhost/kestrane/register.html?for=teenagers");
}


// Every control's code and value, in the window's tree order: what keys may change.
void CollectValues(VkWind& control, std::vector<std::string>& values)
{
    // Codes are taken as four bytes by length, with no need for an end mark. The code beside the
    // value makes a difference between two lists readable.
    values.push_back(std::string(control.GetCode().Data(), 4) + ":" + control.GetValue());
    for (size_t i = 0; i < control.ChildCount(); ++i)
        CollectValues(*control.Child(i), values);
}

std::vector<std::string> AllValues(VkWind& window)
{
    std::vector<std::string> values;
    CollectValues(window, values);
    return values;
}

TEST_F(XvfbDwenWalkTest, KeysOnAPageWithoutFieldsStayOnThatPage)
{
    ASSERT_NO_FATAL_FAILURE(Start({}));
    Click("-NXT");
    TypeInto("-AGG", "10");
    Click("-NXT");
    // Age 10 gives class 1, and Next leads to page 3, the page without fields.
    ASSERT_EQ(PageIndex(), 3);
    EXPECT_EQ(MethodPage::CurrentAgeClass(), 1);
    // The values are taken before any key is pressed, since this list is what the page has to look
    // like afterwards.
    const auto before = AllValues(Window());
    QWidget* page = QtWindowBackend::WidgetOf(Window().CurrentPage()->Peer());
    QWidget* focused = QApplication::focusWidget();
    ASSERT_NE(focused, nullptr);
    EXPECT_TRUE(focused->isVisible() && page->isAncestorOf(focused)) << "the focus is off the page shown";
    // A child's keys, each to whatever holds the focus then, as the window hands them on.
    for (int key : {int(Qt::Key_Home), int(Qt::Key_Down), int('A'), int('B'), int(Qt::Key_Tab), int('7'), int(Qt::Key_Down)}) {
        // The target is asked for before each key, because the key before may have moved the
        // focus, as Tab does.
        QWidget* target = QApplication::focusWidget() ? QApplication::focusWidget() : top->Widget();
        // Letters and digits have key codes below 256 and are sent as text in lower case; Qt's
        // codes for Home, Down and Tab lie far above that and go as keys.
        if (key < 0x100)
            QTest::keyClicks(target, QString(QChar(key)).toLower());
        else
            QTest::keyClick(target, Qt::Key(key));
        QApplication::processEvents();
        QWidget* now = QApplication::focusWidget();
        // No focus at all is allowed. What must not happen is that a control of a hidden page gets
        // the keys, as it would change values the child cannot see.
        EXPECT_TRUE(!now || page->isAncestorOf(now)) << "after key " << key << " the focus left the page shown";
    }
    EXPECT_EQ(AllValues(Window()), before);
    EXPECT_EQ(PageIndex(), 3);
    Click("-NXT");
    ASSERT_EQ(PageIndex(), 4);
    // The keys 7 and Down could have changed the age or its class through the method page; class 1
    // after Next shows that they did not.
    EXPECT_EQ(MethodPage::CurrentAgeClass(), 1);
    EXPECT_FALSE(Widget("-PMW")->isVisible());
    EXPECT_FALSE(Widget("EMAL")->isVisible());
}

} // namespace
