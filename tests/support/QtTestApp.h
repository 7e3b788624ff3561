#pragma once

#include "registration/qt/QtBackend.h"

#include "registration/controls/ControlStatements.h"
#include "registration/controls/Groups.h"
#include "registration/graphics/Dib.h"

#include "support/TempFolderTest.h"

#include <gtest/gtest.h>

#include <QApplication>
#include <QTest>
#include <QWidget>

#include <memory>
#include <sstream>
#include <string>

// A test folder of its own, with the one Qt application of the test program made before
// the suite's first test (QT_QPA_PLATFORM=offscreen in the tests' environment).
class QtAppTest : public TempFolderTest {
protected:
    explicit QtAppTest(const char* prefix) : TempFolderTest(prefix) {}

    static void SetUpTestSuite()
    {
        static int argc = 1;
        static char name[] = "tests_registration_qt";
        static char* argv[] = {name, nullptr};
        if (!QApplication::instance())
            new QApplication(argc, argv);
    }
};

// A wizard window of the given kind with one page built from control statements, its
// widgets made by the Qt backend and shown active; bitmaps come from the test folder.
template <typename Window>
class QtPageTest : public QtAppTest {
protected:
    explicit QtPageTest(const char* prefix) : QtAppTest(prefix) {}

    void TearDown() override
    {
        SetBitmapFolder("");
        TempFolderTest::TearDown();
    }

    // The page of the statements in a window of that size; `beforePeers` may add to the
    // models before their widgets are made.
    template <typename Before>
    void BuildPage(const char* statements, int32_t width, int32_t height, int32_t pageHeight, Before beforePeers)
    {
        SetBitmapFolder(dir.string());
        WindowRect::Previous().Clear();
        window.SetRect({0, 0, width, height});
        window.SetText("Registration");
        page = &window.AddChild(
            std::make_unique<VkBasicWindow>(FieldCode("PAG1"), WindowRect{0, 0, width, pageHeight}, -1));
        ControlTreeBuilder builder(*page, fonts);
        std::istringstream in(statements);
        builder.ReadAll(in);
        beforePeers();
        window.CreatePeers(backend);
        top = QtWindowBackend::WidgetOf(window.Peer());
        ASSERT_NE(top, nullptr);
        top->show();
        top->activateWindow();
        ASSERT_TRUE(QTest::qWaitForWindowActive(top));
    }
    void BuildPage(const char* statements, int32_t width, int32_t height, int32_t pageHeight)
    {
        BuildPage(statements, width, height, pageHeight, [] {});
    }

    VkWind& Model(const char* code) { return *window.FindByCode(FieldCode(code)); }
    QWidget* Widget(const char* code) { return QtWindowBackend::WidgetOf(Model(code).Peer()); }

    VkFontMgr fonts;
    QtWindowBackend backend;
    Window window;
    VkWind* page = nullptr;
    QWidget* top = nullptr;
};
