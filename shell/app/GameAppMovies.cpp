// The game application's movies: where a movie file is found, and the screen, input and
// sound the platform's player plays it on.
#include "shell/app/GameApp.h"

#include "engine/core/File.h"
#include "engine/core/Trace.h"
#include "engine/media/graphics/Animator.h"
#include "engine/media/graphics/Display.h"
#include "engine/media/graphics/DrawTarget.h"
#include "engine/media/graphics/ScreenSurface.h"
#include "engine/media/sound/SFxSndChannel.h"
#include "platform/MoviePlayer.h"
#include "shell/app/ArchiveSet.h"
#include "shell/app/Preferences.h"
#include "shell/app/ProgramStrings.h"
#include "shell/scenes/LayerRegistry.h"
#include "shell/scenes/PimScene.h"

#include <algorithm>
#include <cstdio>
#include <cstring>

// Pictures go into the back surface and from there straight to the screen; with a flip
// chain each picture is flipped to the front, and the first picture on each page takes
// the whole screen along, so neither page shows an older scene around the box.
class GameApp::MovieScreen final : public platform::MovieStage {
public:
    explicit MovieScreen(GameApp& app) : m_app(app), m_wasRunning(app.IsRunning()) {}

    void ShowPicture(const uint16_t* pixels, int32_t stride, const platform::PixelRect& box) override
    {
        Display* display = m_app.GetDisplay();
        ScreenSurface* back = display ? display->GetBackSurface() : nullptr;
        if (!back)
            return;
        {
            SurfaceLock lock(*back);
            if (!lock.IsLocked())
                return;
            const DrawTarget& t = lock.Target();
            const int32_t width = back->Width(), height = back->Height();
            const int32_t left = std::max(0, box.left), top = std::max(0, box.top);
            const int32_t right = std::min(width, box.right), bottom = std::min(height, box.bottom);
            if (left >= right)
                return;
            for (int32_t y = top; y < bottom; ++y) {
                const auto* from = reinterpret_cast<const uint8_t*>(pixels) +
                                   static_cast<ptrdiff_t>(y - box.top) * stride + (left - box.left) * 2;
                std::memcpy(t.pixels + static_cast<ptrdiff_t>(y) * t.stride + left * 2, from,
                            static_cast<size_t>(right - left) * 2);
            }
        }
        const bool flipped = display->GetMode().IsPageFlipped();
        if (m_wholeScreens < (flipped ? 2 : 1)) {
            display->PresentCoords(0, 0, back->Width(), back->Height());
            ++m_wholeScreens;
        } else {
            display->PresentCoords(box.left, box.top, box.right, box.bottom);
        }
        if (flipped)
            display->Flip();
    }

    bool TakeStopInput() override
    {
        m_app.PumpMessages();
        // A quit request clears the running flag.
        const bool stop = m_app.m_movieStopAsked || (m_wasRunning && !m_app.IsRunning());
        m_app.m_movieStopAsked = false;
        return stop;
    }

    platform::AudioDevice* Audio() override { return SFxSndChannel::Device(); }

private:
    GameApp& m_app;
    const bool m_wasRunning;
    int m_wholeScreens = 0;
};

String GameApp::FindMovie(const char* fileName) const
{
    String local(m_archives ? m_archives->GetDataFolder() : String(ProgramString(kStringDataFolder)));
    local.Append(ProgramString(kStringMoviesFolder));
    local.Append(fileName);
    if (FileExists(local.CStr()))
        return local;
    String fromSource(m_archives ? m_archives->GetSourcePath() : String());
    fromSource.Append(local);
    if (!fromSource.IsEmpty() && FileExists(fromSource.CStr()))
        return fromSource;
    return String();
}

ErrorCode GameApp::PlayMovie(const char* fileName, bool centred)
{
    if (!m_currentScene || !m_moviesStarted)
        return kNoError;
    char trace[300];
    std::snprintf(trace, sizeof trace, "Playing; %s", fileName);
    Trace(trace);
    // The scene is drawn whole into the back surface first, so the movie plays over
    // what the screen shows.
    const Rect screen(0, 0, 640, 480);
    m_currentScene->GetAnimator()->Invalidate(screen, Animator::kAnimatorOnly);
    m_layers->RedrawAll(false);
    // The movie plays on the visible page.
    Display* display = GetDisplay();
    ScreenSurface* back = display ? display->GetBackSurface() : nullptr;
    if (back && back->CurrentPage() == 1)
        display->Flip();
    const String path = FindMovie(fileName);
    if (path.IsEmpty())
        return kNoError;
    const int volume = m_preferences ? m_preferences->soundVolume * 256 / 100 : 256;
    MovieScreen stage(*this);
    m_moviePlaying = true;
    m_movieStopAsked = false;
    const int code = m_moviePlayer->Play(std::string_view(path.CStr(), path.Length()),
                                         centred ? platform::MoviePlacement::Centred
                                                 : platform::MoviePlacement::MiddleBox,
                                         volume, stage);
    m_moviePlaying = false;
    // Both pages showed the movie: the scene is drawn again over all of them.
    m_currentScene->GetAnimator()->Invalidate(screen, Animator::kAllPages);
    return static_cast<ErrorCode>(code);
}
