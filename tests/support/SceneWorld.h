#pragma once

#include "engine/media/sound/SoundWorld.h"

#include "engine/core/Library.h"
#include "engine/core/Loader.h"
#include "engine/core/StringList.h"
#include "engine/media/graphics/BlitterRegistry.h"
#include "engine/media/graphics/ImageConverters.h"
#include "engine/media/graphics/OvkSprite.h"
#include "engine/media/sound/QIRAEncoder.h"
#include "engine/media/sound/SoundChannelPool.h"
#include "shell/app/GameApp.h"
#include "shell/app/Preferences.h"
#include "shell/scenes/PimScene.h"
#include "shell/sound/SoundPlayer.h"
#include "shell/sound/VoiceList.h"

#include "support/SavedEnvironment.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <memory>
#include <string>
#include <vector>

// A compressed voice of one loud value, `seconds` long.
inline std::string SceneTone(double seconds)
{
    QIRASource source;
    source.samples.assign(static_cast<size_t>(seconds * 22050), 3000);
    std::vector<uint8_t> bytes = EncodeQIRAFile(source);
    return std::string(bytes.begin(), bytes.end());
}

// Stands in for the caption box: draws nothing.
class CaptionStandIn : public OvkSprite {
public:
    CaptionStandIn() : OvkSprite(PimScene::kCaptionLayer) {}
    void Draw(const DrawTarget&, const Rect&) override {}
};

// The sound world, an archive of the test's own (its FillArchive adds the entries; the
// application string list is always there) and a game application without its start-up,
// holding the sound player, the preferences (captions on), the voice list of the given
// text and a plain control scene. Captions are made by the given maker in place of the
// caption box; the data folder is a temporary one.
class SceneWorld : public SoundWorld {
protected:
    SceneWorld(std::string voices, PimScene::CaptionMaker captions)
        : m_voices(std::move(voices)), m_captions(captions)
    {
    }

    // Adds the test's entries to the archive being written.
    virtual void FillArchive() = 0;

    void SetUp() override
    {
        std::string pattern = (std::filesystem::temp_directory_path() / "zm-scene-XXXXXX").string();
        ASSERT_NE(mkdtemp(pattern.data()), nullptr);
        folder = pattern;
        setenv("XDG_DATA_HOME", (folder / "data").c_str(), 1);
        ReleaseBlitters();
        RegisterStandardBlitters();
        RegisterImageConverters();
        library = std::make_unique<Library>((folder / "Scene.dat").string().c_str());
        ASSERT_EQ(library->Create(0), 0);
        ASSERT_EQ(library->Open(), 0);
        ASSERT_NO_FATAL_FAILURE(FillArchive());
        AddList("Pimsy.str", "\"Zelbrin Math\", \"Saves\\\", \"^0.dat\"");
        ASSERT_EQ(library->Close(), 0);
        ASSERT_EQ(loader.AddLibrary(*library), 0);
        GetAppServices().loader = &loader;
        GetAppServices().strings = &strings;

        auto player = std::make_unique<SoundPlayer>();
        ASSERT_EQ(player->Init(&pool, 1), 0);
        events.Register(&pool);
        GetMediaServices().soundPool = &pool;
        app = std::make_unique<GameApp>();
        app->SetSoundPlayer(std::move(player));
        auto preferences = std::make_unique<Preferences>(String((folder / "Options.sdb").c_str()), nullptr);
        preferences->captions = true;
        app->SetPreferences(std::move(preferences));
        app->SetVoiceList(std::make_unique<VoiceList>(m_voices.data(), static_cast<uint32_t>(m_voices.size())));
        app->SetControlScene(MakeDeferred<PimScene>(kSceneControl, 31000, false, false));
        PimScene::SetCaptionMaker(m_captions);
    }
    void TearDown() override
    {
        app.reset();
        PimScene::SetCaptionMaker(nullptr);
        events.Unregister(&pool);
        GetAppServices().loader = nullptr;
        GetAppServices().strings = nullptr;
        loader.RemoveLibrary(*library);
        ReleaseBlitters();
        std::filesystem::remove_all(folder);
    }

    void Add(TypeCode type, const char* name, const std::string& data)
    {
        ASSERT_EQ(library->Add(type, name, static_cast<uint32_t>(data.size()), data.data()), 0);
    }
    void AddList(const char* name, const std::string& source)
    {
        std::vector<uint8_t> block;
        CompileStringListBlock(source.data(), static_cast<uint32_t>(source.size()), block);
        ASSERT_EQ(library->Add(StringList::kType, name, static_cast<uint32_t>(block.size()), block.data()), kNoError);
    }

    SavedEnvironment savedEnvironment{"XDG_DATA_HOME"};
    std::filesystem::path folder;
    SoundChannelPool pool;
    Loader loader;
    StringList strings{"Pimsy.str"};
    std::unique_ptr<Library> library;
    std::unique_ptr<GameApp> app;

private:
    std::string m_voices;
    PimScene::CaptionMaker m_captions;
};
