#pragma once

#include "engine/core/AppServices.h"
#include "engine/core/Library.h"
#include "engine/core/Loader.h"
#include "engine/core/TypeCode.h"
#include "engine/media/sound/QIRAEncoder.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <memory>
#include <string>
#include <utility>
#include <vector>

// Compressed tones and text entries in an archive "Sounds.dat" in a temporary folder
// of its own, behind a loader that it makes the application's. All of it goes with
// the object: the loader is detached, the folder removed.
class SoundArchive {
public:
    static constexpr TypeCode kSoundType = MakeTypeCode("SOUN");
    static constexpr TypeCode kListType = MakeTypeCode("SND#");

    // The folder's name is the prefix and six random characters.
    explicit SoundArchive(std::string prefix) : m_prefix(std::move(prefix)) {}
    ~SoundArchive()
    {
        if (GetAppServices().loader == &loader)
            GetAppServices().loader = nullptr;
        if (m_library)
            loader.RemoveLibrary(*m_library);
        if (!m_folder.empty())
            std::filesystem::remove_all(m_folder);
    }
    SoundArchive(const SoundArchive&) = delete;
    SoundArchive& operator=(const SoundArchive&) = delete;

    // A compressed sound of 16-bit mono samples at 22050 Hz, all of one value.
    static std::vector<uint8_t> Tone(double seconds)
    {
        QIRASource source;
        source.samples.assign(static_cast<size_t>(seconds * 22050), 3000);
        return EncodeQIRAFile(source);
    }

    // Writes the archive with the tones (entries name + ".afc") and the texts (list
    // entries by their own names) and puts it behind the loader. Call inside
    // ASSERT_NO_FATAL_FAILURE.
    void Make(const std::vector<std::pair<std::string, double>>& tones,
              const std::vector<std::pair<std::string, std::string>>& texts)
    {
        std::string pattern = (std::filesystem::temp_directory_path() / (m_prefix + "XXXXXX")).string();
        ASSERT_NE(mkdtemp(pattern.data()), nullptr);
        m_folder = pattern;
        m_library = std::make_unique<Library>((m_folder / "Sounds.dat").string().c_str());
        ASSERT_EQ(m_library->Create(0), 0);
        ASSERT_EQ(m_library->Open(), 0);
        for (const auto& [name, seconds] : tones) {
            std::vector<uint8_t> bytes = Tone(seconds);
            std::string entry = name + ".afc";
            ASSERT_EQ(m_library->Add(kSoundType, entry.c_str(), static_cast<uint32_t>(bytes.size()), bytes.data()), 0);
        }
        for (const auto& [name, text] : texts)
            ASSERT_EQ(m_library->Add(kListType, name.c_str(), static_cast<uint32_t>(text.size()), text.data()), 0);
        ASSERT_EQ(m_library->Close(), 0);
        ASSERT_EQ(loader.AddLibrary(*m_library), 0);
        GetAppServices().loader = &loader;
    }

    Loader loader;

private:
    std::string m_prefix;
    std::filesystem::path m_folder;
    std::unique_ptr<Library> m_library;
};
