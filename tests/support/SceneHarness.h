#pragma once

#include "engine/core/Random.h"
#include "engine/media/graphics/Animator.h"
#include "engine/media/graphics/Display.h"
#include "engine/media/graphics/DrawTarget.h"
#include "engine/media/graphics/ScreenSurface.h"
#include "engine/media/sound/SFxSndChannel.h"
#include "engine/media/sound/SoundChannelPool.h"
#include "engine/media/sound/SoundFkt.h"
#include "platform/AudioDevice.h"
#include "platform/Clock.h"
#include "shell/app/ArchiveSet.h"
#include "shell/app/GameApp.h"
#include "shell/scenes/ControlScene.h"
#include "shell/scenes/LayerRegistry.h"
#include "shell/scenes/PimScene.h"
#include "shell/scenes/Puppet.h"
#include "shell/scenes/SceneMakers.h"

#include "support/RuntimeFolderTest.h"
#include "support/SavedEnvironment.h"
#include "support/ScreenPixels.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <functional>
#include <iterator>
#include <map>
#include <memory>
#include <string>
#include <vector>

// The one harness of the activities' scene tests: the game's own start-up on the null
// platform (the dummy display, a sound device that nobody plays, no movies) with our
// content pack, a fake clock and the random generator seeded; a scene entered by id in
// one-player or two-player mode; frames stepped; scripted clicks, drags and keys; waits
// with a frame limit; and recorders of the voice lines, puppet actions, credit changes,
// sounds and missing resources. Screenshots are written into the build's test output
// (under Xvfb the window's own picture as well).
//
// A test registers the makers of the scenes it enters (RegisterSceneMaker) before it
// enters them; SetUp clears the table and TearDown clears it again.
class SceneHarness : public RuntimeFolderTest {
protected:
    static constexpr uint32_t kSeed = 4357;

    struct CreditChange {
        int32_t slot;
        int32_t from;
        int32_t to;
        bool operator==(const CreditChange&) const = default;
    };

    SceneHarness() : RuntimeFolderTest("zm-harness-") {}

    void SetUp() override
    {
        ASSERT_NO_FATAL_FAILURE(RuntimeFolderTest::SetUp());
        m_oldCwd = std::filesystem::current_path();
        std::filesystem::current_path(dir);
        setenv("XDG_DATA_HOME", dir.c_str(), 1);
        setenv("ZM_MISSING_RESOURCES", (dir / "missing.txt").c_str(), 1);
        // Under Xvfb the game opens its 640 x 480 window, whose picture a test can take.
        if (std::getenv("ZM_XVFB"))
            setenv("ZM_WINDOWED", "1", 1);
        else
            unsetenv("ZM_WINDOWED");
        SFxSndChannel::SetManualTimer(true);
        SFxSndChannel::InstallDevice(std::make_unique<platform::ManualAudioDevice>());
        ClearSceneMakers();
        s_actions = &actions;
        Puppet::SetActionObserver(&RecordAction);

        app = MakeApp();
        ASSERT_EQ(app->Init(), kNoError);
        if (!app->GetControlScene()) {
            auto control = MakeDeferred<ControlScene>(ControlScene::kLayer, false, false);
            app->SetControlScene(DeferredPtr<PimScene>(control.release()));
            app->GetControlScene()->Activate();
        }
        RandomSeed(kSeed);
        TakeCredits();
    }
    void TearDown() override
    {
        app.reset();
        Puppet::SetActionObserver(nullptr);
        s_actions = nullptr;
        ClearSceneMakers();
        SFxSndChannel::InstallDevice(nullptr);
        SFxSndChannel::SetManualTimer(false);
        std::filesystem::current_path(m_oldCwd);
        RuntimeFolderTest::TearDown();
    }

    // The scene of that id, made by its maker and made current without a transition,
    // with a player file open in one-player mode and none in two-player mode. The credit
    // recorder counts from the counters as the scene starts.
    PimScene* Enter(int32_t sceneId, bool onePlayer)
    {
        app->SetScene(nullptr, nullptr, nullptr);
        if (onePlayer)
            app->OpenPlayer("Harness");
        app->SetOnePlayer(onePlayer);
        DeferredPtr<PimScene> scene = MakeScene(sceneId, 0, false, false);
        EXPECT_TRUE(scene) << "no maker for scene " << sceneId;
        if (!scene)
            return nullptr;
        app->SetScene(scene.release(), nullptr, nullptr);
        TakeCredits();
        return app->GetCurrentScene();
    }
    PimScene* Current() const { return app->GetCurrentScene(); }

    // The game a test runs; a walk through modal dialogs brings one that plays its steps.
    virtual std::unique_ptr<GameApp> MakeApp() { return std::make_unique<GameApp>(); }

    // Frame steps, the clock a frame interval further before each; the recorders listen
    // after each.
    void Frame(int count = 1)
    {
        for (int i = 0; i < count; ++i) {
            clock.Advance(app->FrameInterval());
            app->FrameStep();
            Listen();
        }
    }
    // Frames with the sound in real time: before each, the device mixes a frame's time
    // and the sound timer ticks, so lines start and end by themselves as in the game.
    void PlayFrames(int count = 1)
    {
        for (int i = 0; i < count; ++i) {
            if (auto* device = dynamic_cast<platform::ManualAudioDevice*>(SFxSndChannel::Device()))
                device->Advance(app->FrameInterval());
            SFxSndChannel::TimerTick();
            Frame();
        }
    }
    // Sound frames until the condition holds, at most that many seconds; whether it held.
    bool PlayUntil(const std::function<bool()>& condition, double seconds)
    {
        for (double t = 0; t < seconds && !condition(); t += app->FrameInterval())
            PlayFrames();
        return condition();
    }
    // Frames until the condition holds, at most `limit`; whether it held.
    bool WaitUntil(const std::function<bool()>& condition, int limit = 300)
    {
        for (int i = 0; i < limit; ++i) {
            if (condition())
                return true;
            Frame();
        }
        return condition();
    }

    // The voice line under way on the character channel starts and ends, as the sound
    // timer would tell its speaker (the tests' sounds never end by themselves).
    void EndVoiceLine()
    {
        SoundChannelPool* pool = app->GetSoundPool();
        const int32_t index = pool ? pool->FindChannel(PimScene::kVoiceId) : -1;
        SoundFkt* sound = index < 0 ? nullptr : pool->Channel(index)->Sound();
        if (!sound || !sound->NotifyTarget())
            return;
        EventHandler* speaker = sound->NotifyTarget();
        speaker->HandleEvent(EventMessage(kMsgSpokenLineEnd, -1, reinterpret_cast<intptr_t>(sound)));
        speaker->HandleEvent(EventMessage(kMsgSpokenLineEnd, -2, reinterpret_cast<intptr_t>(sound)));
    }

    void Click(Point point)
    {
        app->MouseMove(point);
        app->MouseDown(point, 1, 0);
        app->MouseUp(point, 1);
        Listen();
    }
    // Pressed at `from`, moved in `steps` frames to `to` and released there.
    void Drag(Point from, Point to, int steps = 4)
    {
        app->MouseMove(from);
        app->MouseDown(from, 1, 0);
        for (int i = 1; i <= steps; ++i) {
            const Point at(static_cast<int16_t>(from.x + (to.x - from.x) * i / steps),
                           static_cast<int16_t>(from.y + (to.y - from.y) * i / steps));
            app->MouseMove(at);
            Frame();
        }
        app->MouseUp(to, 1);
        Listen();
    }
    void Key(int16_t key)
    {
        app->WindowKeyDown(key, 0);
        app->WindowKeyUp(key, 0);
        Listen();
    }

    // What the loader could not find or parse since the start, one "type\tname" a line.
    std::string MissingResources() const
    {
        std::ifstream in(dir / "missing.txt");
        return std::string(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
    }

    // The back surface as "<build>/test-output/<name>.ppm"; under Xvfb the window's own
    // picture beside it as "<name>-window.ppm". Answers the back surface's file.
    std::filesystem::path Screenshot(const std::string& name)
    {
        app->DrawFrameNow();
        const std::filesystem::path folder =
            std::filesystem::path(app->GetArchiveSet()->GetSourcePath().CStr()) / "test-output";
        std::filesystem::create_directories(folder);
        const std::filesystem::path path = folder / (name + ".ppm");
        ScreenSurface* back = app->GetDisplay()->GetBackSurface();
        EXPECT_NE(back, nullptr);
        if (!back)
            return path;
        std::string bytes = "P6\n" + std::to_string(back->Width()) + " " + std::to_string(back->Height()) + "\n255\n";
        {
            SurfaceLock lock(*back);
            const DrawTarget& t = lock.Target();
            for (int y = 0; y < back->Height(); ++y) {
                const auto* row = reinterpret_cast<const uint16_t*>(t.pixels + static_cast<ptrdiff_t>(y) * t.stride);
                for (int x = 0; x < back->Width(); ++x) {
                    const uint16_t v = row[x];
                    bytes += static_cast<char>(((v >> 11) & 31) * 255 / 31);
                    bytes += static_cast<char>(((v >> 5) & 63) * 255 / 63);
                    bytes += static_cast<char>((v & 31) * 255 / 31);
                }
            }
        }
        std::ofstream(path, std::ios::binary) << bytes;
        if (const char* shot = UnderXvfb()) {
            const std::string command = std::string(shot) + " 'Zelbrin Math' 5 --size 640x480 --ppm '" +
                                        (folder / (name + "-window.ppm")).string() + "'";
            EXPECT_EQ(std::system(command.c_str()), 0);
        }
        return path;
    }

    // The back surface's pixels, row by row.
    std::vector<uint16_t> ScreenCopy()
    {
        ScreenSurface* back = app->GetDisplay()->GetBackSurface();
        if (!back)
            return {};
        int width = 0;
        return screenpixels::Pixels(*back, Rect(0, 0, static_cast<int16_t>(back->Width()), static_cast<int16_t>(back->Height())),
                                    width);
    }
    // How many pixels of the screen as the frames drew it differ from the same screen
    // drawn whole: what a missed invalidation left stale.
    int StalePixels()
    {
        app->DrawFrameNow();
        const std::vector<uint16_t> drawn = ScreenCopy();
        app->GetLayerRegistry()->InvalidateAll(Rect(0, 0, 640, 480), Animator::kAnimatorOnly);
        app->DrawFrameNow();
        const std::vector<uint16_t> whole = ScreenCopy();
        int stale = 0;
        for (size_t i = 0; i < drawn.size() && i < whole.size(); ++i)
            stale += drawn[i] != whole[i] ? 1 : 0;
        return stale;
    }

    // The back surface sampled every 8th pixel, each colour a letter in the order first
    // seen: a picture small enough to keep as a golden text.
    std::string SampledScreen() { return SampledArea(Rect(0, 0, 640, 480), 8); }
    // The same for an area of the screen, sampled every `step`th pixel.
    std::string SampledArea(const Rect& area, int step)
    {
        app->DrawFrameNow();
        ScreenSurface* back = app->GetDisplay()->GetBackSurface();
        std::string text;
        if (!back)
            return text;
        std::map<uint16_t, char> letters;
        const std::string alphabet = ".abcdefghijklmnopqrstuvwxyzABCDEFGHIJKLMNOPQRSTUVWXYZ0123456789";
        SurfaceLock lock(*back);
        const DrawTarget& t = lock.Target();
        const int bottom = std::min<int>(area.bottom, back->Height()), right = std::min<int>(area.right, back->Width());
        for (int y = std::max<int>(area.top, 0); y < bottom; y += step) {
            const auto* row = reinterpret_cast<const uint16_t*>(t.pixels + static_cast<ptrdiff_t>(y) * t.stride);
            for (int x = std::max<int>(area.left, 0); x < right; x += step) {
                auto found = letters.find(row[x]);
                if (found == letters.end())
                    found = letters.emplace(row[x], letters.size() < alphabet.size() ? alphabet[letters.size()] : '#').first;
                text += found->second;
            }
            text += '\n';
        }
        return text;
    }

    // The window-picture tool when the test runs under Xvfb, else null.
    static const char* UnderXvfb()
    {
        const char* shot = std::getenv("ZM_XWINDOW_SHOT");
        return std::getenv("ZM_XVFB") && shot ? shot : nullptr;
    }

    platform::FakeClock clock;
    platform::ScopedClock scopedClock{clock};
    std::unique_ptr<GameApp> app;

    // The recorders: voice lines (both voice channels), every sound that started, the
    // puppet actions asked for, and each change of a credit counter.
    std::vector<std::string> lines;
    std::vector<std::string> sounds;
    std::vector<std::string> actions;
    std::vector<CreditChange> credits;

    // The sounds now playing count as new at the next look: a scene that starts the very
    // line the last one played may get it made again at the same address, which the look
    // would otherwise take for the old sound still playing.
    void ForgetWhatPlays() { m_playing.clear(); }

private:
    static void RecordAction(const Puppet&, const char* actionName)
    {
        if (s_actions)
            s_actions->emplace_back(actionName ? actionName : "");
    }

    void TakeCredits()
    {
        for (int slot = 0; slot < 6; ++slot)
            m_credits[slot] = app->Credits(slot);
    }

    // What changed since the last look.
    void Listen()
    {
        SoundChannelPool* pool = app->GetSoundPool();
        if (pool) {
            m_playing.resize(static_cast<size_t>(pool->Count()));
            for (int32_t i = 0; i < pool->Count(); ++i) {
                SoundFkt* sound = pool->Channel(i) ? pool->Channel(i)->Sound() : nullptr;
                const std::string name = sound && sound->GetName() ? sound->GetName() : "";
                // A new sound is often made where the last one was freed: the name tells
                // it apart from the one that was there.
                Playing& was = m_playing[static_cast<size_t>(i)];
                if (sound && (sound != was.sound || name != was.name)) {
                    sounds.push_back(name);
                    const int16_t id = sound->Id();
                    if (id == PimScene::kVoiceId || id == PimScene::kSecondVoiceId)
                        lines.push_back(name);
                }
                was = Playing{sound, name};
            }
        }
        for (int slot = 0; slot < 6; ++slot) {
            const int32_t now = app->Credits(slot);
            if (now != m_credits[slot])
                credits.push_back({slot, m_credits[slot], now});
            m_credits[slot] = now;
        }
    }

    static inline std::vector<std::string>* s_actions = nullptr;
    SavedEnvironment m_environment{"XDG_DATA_HOME", "ZM_MISSING_RESOURCES", "ZM_WINDOWED"};
    std::filesystem::path m_oldCwd;
    struct Playing {
        SoundFkt* sound = nullptr;
        std::string name;
    };
    std::vector<Playing> m_playing;
    int32_t m_credits[6] = {};
};
