#include "platform/MoviePlayer.h"

namespace platform {

namespace {

class NullMoviePlayer final : public MoviePlayer {
public:
    bool Start() override { return true; }
    int Play(std::string_view, MoviePlacement, int) override { return 0; }
};

} // namespace

std::unique_ptr<MoviePlayer> MakeMoviePlayer()
{
    return std::make_unique<NullMoviePlayer>();
}

} // namespace platform
