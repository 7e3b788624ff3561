/*
 * Turns a manifest into one animated scene with a soundtrack and encodes it into every movie the
 * manifest lists. BuildMovies reads the lines and hands them to Build, which gathers palettes,
 * sprites, timing and movie settings, mixes the sound and opens the writers, then draws each
 * picture once and passes it with its slice of sound to all of them. DrawOpeningPicture works out
 * a picture from its number, the timing and the art, and keeps nothing between calls. Wrong lines
 * leave by a thrown ManifestError, writer failures by a false return with the message in
 * `problem`.
 */
#include "tools/movie/OpeningMovie.h"

#include "platform/MovieWriter.h"
#include "tools/content/ArtDrawing.h"
#include "tools/content/ArtKinds.h"
#include "tools/content/ArtPalette.h"
#include "tools/content/Manifest.h"
#include "tools/content/SoundRecipes.h"

#include <algorithm>
#include <cmath>
#include <memory>

using platform::Canvas;
using platform::CanvasPixel;

namespace movie {

namespace {

constexpr int kSoundRate = 22050;

// 0 before `from`, 1 after `to`, eased in and out between.
double Ease(double t, double from, double to)
{
    // `to` must lie above `from`, as equal times would divide by zero. The clamp holds the result
    // at 0 or 1 outside the span.
    const double x = std::clamp((t - from) / (to - from), 0.0, 1.0);
    // The curve is flat at both ends, so movements start and stop softly: a quarter of the way
    // through gives 0.0625 * 2.5, about 0.16, and halfway gives 0.5.
    return x * x * (3 - 2 * x);
}
double Lerp(double a, double b, double x) { return a + (b - a) * x; }

Sprite ToSprite(const IndexedPicture& picture, const content::PaletteEntries& palette, bool keyed)
{
    Sprite sprite;
    sprite.width = static_cast<int>(picture.width);
    sprite.height = static_cast<int>(picture.height);
    sprite.pixels.reserve(picture.pixels.size());
    for (uint8_t index : picture.pixels) {
        const ColorEntry& c = palette[index];
        // Index 0 becomes transparent only for a keyed picture; in a backdrop that isn't keyed it
        // is an ordinary opaque colour.
        sprite.pixels.push_back({c.red, c.green, c.blue, static_cast<uint8_t>(keyed && index == 0 ? 0 : 255)});
    }
    return sprite;
}

// The sprite with its top left at (x, y) of the current transform, its opacity
// scaled by `alpha`.
void Put(Canvas& canvas, const Sprite& sprite, double x, double y, double alpha = 1.0)
{
    if (alpha >= 1.0) {
        canvas.Save();
        canvas.Translate(x, y);
        canvas.DrawPixels(0, 0, sprite.width, sprite.height, sprite.pixels.data());
        canvas.Restore();
        return;
    }
    // The fade works on a copy because the sprite is shared by all the pictures of the movie. At
    // alpha 0.5 an opaque pixel's 255 becomes 128, and a transparent one stays 0.
    std::vector<CanvasPixel> faded = sprite.pixels;
    for (CanvasPixel& p : faded)
        p.alpha = static_cast<uint8_t>(std::lround(p.alpha * std::clamp(alpha, 0.0, 1.0)));
    canvas.Save();
    canvas.Translate(x, y);
    canvas.DrawPixels(0, 0, sprite.width, sprite.height, faded.data());
    canvas.Restore();
}

// The ship centred at (x, y), turned by `turn` radians from upright and scaled.
void PutShip(Canvas& canvas, const std::vector<Sprite>& ship, int picture, double x, double y, double turn, double scale)
{
    // The picture number picks the frame, so with two frames they alternate from one picture to
    // the next. The list must not be empty, which Need checks.
    const Sprite& frame = ship[static_cast<size_t>(picture) % ship.size()];
    canvas.Save();
    canvas.Translate(x, y);
    canvas.Rotate(turn);
    canvas.Scale(scale, scale);
    // Drawing from minus half the size puts the sprite's middle on the origin, so the turn and
    // scale set above act about the ship's centre.
    Put(canvas, frame, -frame.width / 2.0, -frame.height / 2.0);
    canvas.Restore();
}

// Guarantees at least one frame, which the [0] lookups and PutShip's modulo rely on. The reference
// points into `art` and lasts as long as that entry.
const std::vector<Sprite>& Need(const SceneArt& art, const std::string& name)
{
    auto found = art.find(name);
    if (found == art.end() || found->second.empty())
        throw content::ManifestError{"the movie needs a drawn line named " + name};
    return found->second;
}

} // namespace

void DrawOpeningPicture(const SceneTiming& timing, const SceneArt& art, int picture, Canvas& canvas)
{
    const std::vector<Sprite>& space = Need(art, "space");
    const std::vector<Sprite>& desk = Need(art, "desk");
    const std::vector<Sprite>& ship = Need(art, "ship");
    const double t = static_cast<double>(picture) / timing.framesPerSecond;
    const double w = timing.width, h = timing.height;
    // For the default 12 seconds this is 7.44, so the desk is fully in at 8.44.
    const double arrive = timing.seconds * 0.62;  // the desk fades in from here
    const double fade = 1.0;

    // Space, panned slowly to the left, with near stars streaming past faster.
    const Sprite& sky = space[0];
    // A sky no wider than the picture stays still, since the pan distance can't go below zero.
    const double pan = std::max(0.0, sky.width - w) * Ease(t, 0, arrive + fade);
    Put(canvas, sky, -pan, 0);
    content::Scatter scatter("opening stars");
    // No star is remembered between pictures: five Next() calls in a fixed order give its speed,
    // start, height, thickness and brightness, and only t moves it. Adding, dropping or reordering
    // a call changes the numbers that later stars get.
    for (int i = 0; i < 40; ++i) {
        const double speed = 20 + scatter.Next() * 60;
        // Stars wrap over the width plus 20, from -10 to 10 past the right edge, so they don't pop
        // in or out in view. Adding w * 4 keeps the value given to fmod positive, as fmod keeps
        // the sign: at width 320 a star of speed 80 moves 960 in 12 seconds, less than 1280.
        const double x = std::fmod(scatter.Next() * w * 2 - t * speed + w * 4, w + 20) - 10;
        const double y = scatter.Next() * h;
        const double r = 0.5 + scatter.Next() * 1.2;
        canvas.MoveTo(x, y);
        canvas.LineTo(x + speed * 0.06, y);
        canvas.SetColor(content::C(content::kWhite, 0.5 + 0.5 * scatter.Next()));
        canvas.Stroke(r);
    }

    // The ship flies in from the lower left, over the planet, and off to the upper right.
    if (t < arrive + fade) {
        // `in` reaches 1 at the moment `out` leaves 0, so the nested Lerps below join without a
        // jump. At 320 wide x runs from -40 to 198.4 and then to 380, beyond the right edge.
        const double in = Ease(t, 0.5, arrive - 1.0);
        const double out = Ease(t, arrive - 1.0, arrive + 0.5);
        const double x = Lerp(Lerp(-40, w * 0.62, in), w + 60, out);
        const double y = Lerp(Lerp(h * 0.85, h * 0.45, in), h * 0.1, out);
        PutShip(canvas, ship, picture, x, y, M_PI / 3, Lerp(Lerp(0.5, 0.9, in), 0.5, out));
    }

    // The title, faded in under the top and out again as the ship leaves.
    const double titleAlpha = Ease(t, 2.0, 3.0) * (1.0 - Ease(t, arrive - 0.8, arrive));
    if (titleAlpha > 0 && !timing.title.empty()) {
        const double size = h * 0.11;
        // The dark copy, 1.5 to the right and below, has to be drawn first to lie behind the
        // bright title as its shadow.
        canvas.SetColor(content::C(content::Rgb{16, 16, 40}, titleAlpha));
        canvas.Text(w / 2 + 1.5, h * 0.18 + 1.5, timing.title, size, true, true);
        canvas.SetColor(content::C(content::Rgb{255, 230, 120}, titleAlpha));
        canvas.Text(w / 2, h * 0.18, timing.title, size, true, true);
    }

    // The Front Desk fades in and the ship comes down onto its counter.
    const double deskAlpha = Ease(t, arrive, arrive + fade);
    if (deskAlpha > 0) {
        Put(canvas, desk[0], 0, 0, deskAlpha);
        // The descent starts halfway through the desk's fade and ends 1.2 seconds before the movie
        // does: from 7.94 to 10.8 in a 12 second movie. Once down, the ship keeps frame 0 and
        // stops flickering.
        const double down = Ease(t, arrive + fade * 0.5, timing.seconds - 1.2);
        PutShip(canvas, ship, down < 1 ? picture : 0, w * 0.5, Lerp(-40, h * 0.68, down), 0, 0.8);
    }
}

namespace {

struct MovieLine {
    std::string file;
    platform::MovieSpec spec;
};

// The soundtrack: every sound line's samples added in at its time, as stereo.
std::vector<int16_t> Soundtrack(const std::vector<content::ManifestLine>& lines, double seconds, std::string& problem)
{
    // The scene's length fixes the mix's length, so a sound that runs past the end is cut off
    // rather than making the movie longer.
    std::vector<double> mix(static_cast<size_t>(seconds * kSoundRate), 0.0);
    for (const content::ManifestLine& line : lines) {
        if (line.kind != "sound")
            continue;
        std::vector<double> part;
        if (!content::SynthesizeSegment(line.Text("part"), part, problem))
            throw content::ManifestError{line.where + ": " + problem};
        // Seconds become a sample position: at=1.5 gives 33075. Without at= the sound starts with
        // the movie.
        const size_t at = static_cast<size_t>(std::stod(line.Text("at", "0")) * kSoundRate);
        for (size_t i = 0; i < part.size() && at + i < mix.size(); ++i)
            mix[at + i] += part[i];
    }
    double peak = 0;
    for (double v : mix)
        peak = std::max(peak, std::fabs(v));
    // The loudest sample is brought to 20000 whatever the parts' levels, so overlapping sounds can
    // add up freely above: a peak of 0.5 gives a gain of 40000. A silent mix gets 0, which avoids
    // dividing by zero.
    const double gain = peak > 0 ? 20000.0 / peak : 0.0;
    std::vector<int16_t> stereo;
    stereo.reserve(mix.size() * 2);
    for (double v : mix) {
        const auto s = static_cast<int16_t>(std::lround(std::clamp(v * gain, -32767.0, 32767.0)));
        stereo.push_back(s);
        stereo.push_back(s);
    }
    return stereo;
}

bool Build(const std::vector<content::ManifestLine>& lines, const std::filesystem::path& folder, std::string& problem)
{
    std::map<std::string, content::PaletteEntries> palettes;
    SceneArt art;
    SceneTiming timing;
    std::vector<MovieLine> movies;
    bool sawScene = false;
    // Sound lines are only let through here; Soundtrack reads them after the loop, when the
    // scene's length is known wherever its line stood.
    for (const content::ManifestLine& line : lines) {
        if (line.kind == "palette") {
            palettes[line.name] = content::BuildPalette(line);
        } else if (content::IsDrawnKind(line.kind)) {
            // Palettes must come before the lines that use them, as this is a single pass in file
            // order.
            auto palette = palettes.find(line.Text("palette"));
            if (palette == palettes.end())
                throw content::ManifestError{line.where + ": palette= names a colour table given above"};
            const content::DrawnArt drawn = content::DrawKind(line, &palette->second);
            // Frames are appended, so two drawn lines with one name build a single longer list.
            for (const IndexedPicture& frame : drawn.frames)
                art[line.name].push_back(ToSprite(frame, palette->second, drawn.keyed));
        } else if (line.kind == "scene") {
            line.Size("size", timing.width, timing.height);
            timing.framesPerSecond = line.Int("fps");
            timing.seconds = line.Int("seconds");
            timing.title = line.Text("title");
            sawScene = true;
        } else if (line.kind == "movie") {
            MovieLine movie;
            movie.file = line.name;
            line.Size("size", movie.spec.width, movie.spec.height);
            movie.spec.videoBitRate = line.Int("bitrate");
            movie.spec.soundRate = kSoundRate;
            movie.spec.soundBitRate = line.Int("sound", 64000);
            if (movie.spec.videoBitRate <= 0)
                throw content::ManifestError{line.where + ": a movie has a bit rate"};
            movies.push_back(movie);
        } else if (line.kind != "sound") {
            throw content::ManifestError{line.where + ": a movie manifest has palette, drawn, scene, movie and sound lines"};
        }
    }
    if (!sawScene || timing.framesPerSecond <= 0 || timing.seconds <= 0)
        throw content::ManifestError{"the movie needs a scene line with fps= and seconds="};
    const std::vector<int16_t> sound = Soundtrack(lines, timing.seconds, problem);

    std::error_code error;
    std::filesystem::create_directories(folder, error);
    std::vector<std::unique_ptr<platform::MovieWriter>> writers;
    for (MovieLine& movie : movies) {
        // Filled in only now because a movie line may stand above the scene line.
        movie.spec.framesPerSecond = timing.framesPerSecond;
        auto writer = platform::MovieWriter::Create((folder / movie.file).string(), movie.spec, problem);
        if (!writer) {
            problem = movie.file + ": " + problem;
            return false;
        }
        writers.push_back(std::move(writer));
    }
    // Each picture is drawn once and written into every movie, with the sound that
    // goes with it.
    const size_t soundPerPicture = kSoundRate / timing.framesPerSecond;
    std::vector<uint8_t> rgb(static_cast<size_t>(timing.width) * timing.height * 3);
    for (int n = 0; n < timing.Pictures(); ++n) {
        Canvas canvas(timing.width, timing.height);
        DrawOpeningPicture(timing, art, n, canvas);
        uint8_t* out = rgb.data();
        for (int y = 0; y < timing.height; ++y)
            for (int x = 0; x < timing.width; ++x) {
                const CanvasPixel p = canvas.Pixel(x, y);
                *out++ = p.red;
                *out++ = p.green;
                *out++ = p.blue;
            }
        // The position counts single values, two to a stereo frame: picture 2 starts at 2 * 1470 *
        // 2 = 5880.
        const size_t soundAt = static_cast<size_t>(n) * soundPerPicture * 2;
        // The last slice may be short, and pictures beyond the end of the sound get none, so
        // AddSound is skipped for them.
        const size_t soundFrames = soundAt < sound.size() ? std::min(soundPerPicture, (sound.size() - soundAt) / 2) : 0;
        for (size_t i = 0; i < writers.size(); ++i) {
            // The picture goes in at the scene's size, while each writer was created with its own
            // movie's size. writers[i] and movies[i] belong together, which the error messages
            // rely on.
            if (!writers[i]->AddPicture(rgb.data(), timing.width * 3, timing.width, timing.height, problem) ||
                (soundFrames > 0 && !writers[i]->AddSound(sound.data() + soundAt, soundFrames, problem))) {
                problem = movies[i].file + ": " + problem;
                return false;
            }
        }
    }
    for (size_t i = 0; i < writers.size(); ++i) {
        if (!writers[i]->Finish(problem)) {
            problem = movies[i].file + ": " + problem;
            return false;
        }
    }
    return true;
}

} // namespace

bool BuildMovies(const std::filesystem::path& manifest, const std::filesystem::path& folder, std::string& problem)
{
    std::vector<content::ManifestLine> lines;
    if (!content::ReadManifest(manifest, lines, problem))
        return false;
    // A ManifestError thrown at any depth of Build becomes the caller's message here; where Build
    // returns false it has set `problem` already.
    try {
        return Build(lines, folder, problem);
    } catch (const content::ManifestError& error) {
        problem = error.message;
        return false;
    }
}

} // namespace movie
