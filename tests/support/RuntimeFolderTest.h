#pragma once

#include "support/SavedEnvironment.h"
#include "support/TempFolderTest.h"

#include <gtest/gtest.h>

#include <cstdlib>

// A temporary folder that is also the runtime folder (XDG_RUNTIME_DIR), where the
// single-instance locks and marks lie; the variable is put back after the test.
class RuntimeFolderTest : public TempFolderTest {
protected:
    using TempFolderTest::TempFolderTest;

    void SetUp() override
    {
        ASSERT_NO_FATAL_FAILURE(TempFolderTest::SetUp());
        setenv("XDG_RUNTIME_DIR", dir.c_str(), 1);
    }

private:
    SavedEnvironment m_runtime{"XDG_RUNTIME_DIR"};
};
