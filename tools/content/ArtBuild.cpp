/*
 * Turns an art manifest into pack entries in a single pass, in the order of its lines. BuildArt
 * remembers each colour table by name as it writes it, so a table must stand above the lines that
 * use it. Other lines go through DrawKind and then Encode. A ManifestError thrown on the way ends
 * the pass and becomes the problem text, but entries already written are not taken back.
 */
#include "tools/content/ArtBuild.h"

#include "engine/media/graphics/ImageHeader.h"
#include "tools/content/ArtKinds.h"
#include "tools/content/ArtPalette.h"
#include "tools/content/Manifest.h"
#include "tools/content/PackOutput.h"

#include <map>

namespace content {

namespace {

bool EndsWith(const std::string& text, const std::string& ending)
{
    // The strict comparison refuses a name that is nothing but the ending: "a.act" passes, ".act"
    // does not.
    return text.size() > ending.size() && text.compare(text.size() - ending.size(), ending.size(), ending) == 0;
}

std::vector<uint8_t> Encode(const ManifestLine& line, const DrawnArt& art, uint32_t paletteCrc)
{
    PictureLayout layout;
    layout.kind = kImageKindRows;
    layout.drawFlags = art.keyed ? 1 : 0;
    layout.x = static_cast<int16_t>(art.x);
    layout.y = static_cast<int16_t>(art.y);
    layout.paletteCrc = paletteCrc;
    if (EndsWith(line.name, ".bmc")) {
        if (art.frames.size() != 1)
            throw ManifestError{line.where + ": a picture (.bmc) has one frame; name an animation .amc"};
        return WritePicture(art.frames[0], layout);
    }
    if (!EndsWith(line.name, ".amc"))
        throw ManifestError{line.where + ": a drawn resource is named .bmc or .amc"};
    std::vector<AnimationFrame> frames;
    for (size_t i = 0; i < art.frames.size(); ++i) {
        AnimationFrame frame;
        frame.picture = art.frames[i];
        frame.layout = layout;
        // In an animation the art's own position goes to WriteAnimation, so a frame's layout holds
        // only its offset. With two offsets for three frames, the third gets 0,0.
        frame.layout.x = static_cast<int16_t>(i < art.offsets.size() ? art.offsets[i].first : 0);
        frame.layout.y = static_cast<int16_t>(i < art.offsets.size() ? art.offsets[i].second : 0);
        frames.push_back(std::move(frame));
    }
    return WriteAnimation(frames, static_cast<int16_t>(art.x), static_cast<int16_t>(art.y));
}

} // namespace

bool BuildArt(const std::filesystem::path& manifest, PackOutput& output, std::string& problem)
{
    std::vector<ManifestLine> lines;
    if (!ReadManifest(manifest, lines, problem))
        return false;
    std::map<std::string, PaletteEntries> palettes;
    try {
        for (const ManifestLine& line : lines) {
            if (line.kind == "palette") {
                if (!EndsWith(line.name, ".act"))
                    throw ManifestError{line.where + ": a colour table is named .act"};
                PaletteEntries entries = BuildPalette(line);
                // A repeated name replaces the table for the lines below it; those above keep the
                // earlier colours and checksum.
                palettes[line.name] = entries;
                if (!output.Write(line.archive, "PALX", line.name, WritePaletteAct(entries.data(), entries.size()),
                                  problem))
                    return false;
                continue;
            }
            // Tested before the palette lookup, so that an unknown kind is reported as such and
            // not as a missing colour table.
            if (!IsDrawnKind(line.kind))
                throw ManifestError{line.where + ": no kind is named " + line.kind};
            const PaletteEntries* palette = nullptr;
            if (line.Has("palette")) {
                auto found = palettes.find(line.Text("palette"));
                if (found == palettes.end())
                    throw ManifestError{line.where + ": the colour table " + line.Text("palette") +
                                        " is not given above in this manifest"};
                palette = &found->second;
            }
            DrawnArt art = DrawKind(line, palette);
            uint32_t crc = palette ? PaletteChecksum(palette->data(), palette->size()) : 0;
            std::string type = EndsWith(line.name, ".amc") ? "ANMC" : "BMPC";
            // Encode runs before Write is entered, so a name with a wrong ending throws before
            // anything is written under the type chosen above.
            if (!output.Write(line.archive, type, line.name, Encode(line, art, crc), problem))
                return false;
        }
    } catch (const ManifestError& error) {
        problem = error.message;
        return false;
    }
    return true;
}

} // namespace content
