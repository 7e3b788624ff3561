#pragma once

#include <filesystem>
#include <string>

namespace content {

class PackOutput;

// Every line of an art manifest: colour tables ("palette" lines) as ".act" 'PALX'
// entries, pictures (".bmc") as 'BMPC' and animations (".amc") as 'ANMC' entries, each
// drawn by its kind in the manifest's colour table of that name and carrying that
// table's checksum.
bool BuildArt(const std::filesystem::path& manifest, PackOutput& output, std::string& problem);

} // namespace content
