#pragma once

#include "engine/core/ArchiveFixture.h"

#include "engine/core/AppServices.h"
#include "engine/core/Library.h"
#include "engine/core/Loader.h"
#include "engine/media/graphics/BlitterRegistry.h"
#include "engine/media/graphics/ImageConverters.h"

#include <memory>
#include <string>
#include <vector>

// Images loaded from an archive of the test's own making through the application's
// loader, with the image converters and the standard blitters, for a test's lifetime.
class ImageArchiveTest : public ArchiveFolderTest {
protected:
    void SetUp() override
    {
        ASSERT_NO_FATAL_FAILURE(ArchiveFolderTest::SetUp());
        ReleaseBlitters();
        RegisterStandardBlitters();
        RegisterImageConverters();
    }
    void TearDown() override
    {
        if (m_loader && m_library)
            m_loader->RemoveLibrary(*m_library);
        GetAppServices().loader = nullptr;
        m_loader.reset();
        m_library.reset();
        ReleaseBlitters();
        ArchiveFolderTest::TearDown();
    }

    // Makes the archive of the entries and the application's loader over it.
    void UseArchive(const std::vector<Entry>& entries)
    {
        ASSERT_NO_FATAL_FAILURE(MakeArchive("Images.dat", entries));
        m_library = std::make_unique<Library>(PathOf("Images.dat").c_str());
        m_loader = std::make_unique<Loader>();
        ASSERT_EQ(m_loader->AddLibrary(*m_library), kNoError);
        GetAppServices().loader = m_loader.get();
    }

    static std::string Text(const std::vector<uint8_t>& bytes) { return std::string(bytes.begin(), bytes.end()); }

private:
    std::unique_ptr<Library> m_library;
    std::unique_ptr<Loader> m_loader;
};
