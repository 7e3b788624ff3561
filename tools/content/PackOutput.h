#pragma once

#include <cstdint>
#include <filesystem>
#include <string>
#include <vector>

namespace content {

// The four archives of the pack, in the order the game searches them last.
inline const std::vector<std::string>& ArchiveNames()
{
    static const std::vector<std::string> names{"MainCD", "Main", "LangCD", "Lang"};
    return names;
}
bool IsArchiveName(const std::string& name);

// Where one step of the content build writes: <root>/<archive>/<TYPE>/<name>, the
// layout the archive tool packs. Prepare empties the root and makes the four archive
// folders, so that a resource dropped from the sources is dropped from the pack.
class PackOutput {
public:
    explicit PackOutput(std::filesystem::path root) : m_root(std::move(root)) {}
    bool Prepare(std::string& problem);
    // `name` is the resource's name in UTF-8; the type's letters are ASCII.
    bool Write(const std::string& archive, const std::string& type, const std::string& name,
               const std::vector<uint8_t>& bytes, std::string& problem);
    bool Write(const std::string& archive, const std::string& type, const std::string& name,
               const std::string& bytes, std::string& problem);

private:
    std::filesystem::path m_root;
};

} // namespace content
