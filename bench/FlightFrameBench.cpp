// One frame of the asteroid flight at its fullest (the goal is within 3 ms): 175 live
// objects spread ahead of and around the ship and the 1080 stars, on the null display
// (SDL's dummy drivers) and the content pack of this build. A frame is the scene's tick
// (placing, targeting and testing every object), the sprites' update and the drawing of
// the whole view into the back surface; presenting it to the window is not counted.
#include "engine/core/Random.h"
#include "shell/app/GameApp.h"
#include "shell/app/Preferences.h"
#include "shell/scenes/SceneMakers.h"
#include "workshop/flight/AsteroidFieldScene.h"

#include "bench/GameBenchEnvironment.h"

#include <benchmark/benchmark.h>

#include <cmath>
#include <memory>

namespace {

// 175 objects of every kind on rings from 150 to 2900 units, none within reach.
void FillField(AsteroidFieldScene& flight)
{
    flight.Field.Clear();
    flight.MaxObjects = 0;
    for (int32_t i = 0; i < 175; ++i) {
        FlightObject o;
        const double angle = i * 2.39996;
        const double distance = 150 + (i * 2750.0) / 175;
        o.X = static_cast<float>(distance * std::sin(angle));
        o.Y = static_cast<float>(distance * std::cos(angle));
        static constexpr int32_t kKinds[4] = {kAsteroid, kTrash, kFusedTrash, kPowerUp};
        static constexpr int32_t kPictures[4] = {11, 5, 8, 3};
        o.Kind = kKinds[i % 4];
        o.SpriteIndex = kPictures[i % 4] + (o.Kind == kPowerUp ? i % 2 : i % 3);
        o.Pivot = flight.PictureAt(o.SpriteIndex).pivot;
        o.Size = 0.6f + 0.3f * static_cast<float>(i % 4) / 3;
        o.Height = static_cast<float>(i % 11 - 5);
        o.FrameStep = 1 + i % 2;
        o.Collectable = o.Kind == kTrash || o.Kind == kPowerUp;
        o.Value = static_cast<int16_t>(o.Kind == kTrash ? flight.RandomValueForRule(false) : -1);
        flight.Field.Append(o);
    }
}

void BM_FlightFrameWith175Objects(benchmark::State& state)
{
    std::unique_ptr<GameApp> app = StartBenchGame(state, "zm-flight-bench");
    if (!app)
        return;
    RegisterFlightScene();
    app->SetScene(nullptr, nullptr, nullptr);
    app->DeleteStarfield();
    app->SetOnePlayer(false);
    if (Preferences* preferences = app->GetPreferences())
        preferences->levels[5] = 2;
    RandomSeed(4357);
    DeferredPtr<PimScene> made = MakeScene(kSceneAsteroidFlight, 0, false, false);
    auto* flight = dynamic_cast<AsteroidFieldScene*>(made.get());
    if (!flight) {
        state.SkipWithError("the flight could not be built");
        return;
    }
    app->SetScene(made.release(), nullptr, nullptr);
    FillField(*flight);
    flight->FlightRunning = false;
    flight->Steer = flight->TargetSteer = 2;
    for (auto _ : state) {
        // The fuel would end the flight and the heading swings the view; both are kept.
        flight->Fuel = flight->FuelCapacity;
        StepBenchFrame(*app);
    }
    state.counters["objects"] = flight->Field.ObjectCount;
    app->SetScene(nullptr, nullptr, nullptr);
    app.reset();
}
BENCHMARK(BM_FlightFrameWith175Objects)->Unit(benchmark::kMillisecond);

} // namespace
