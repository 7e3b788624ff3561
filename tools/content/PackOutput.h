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
// layout the archive tool packs. The step is built in a new folder beside the root
// and Finish puts it in the root's place only when every resource was written, so a
// step that fails (bad arguments, a missing source, a full disk) leaves the old root
// as it was; a resource dropped from the sources is dropped from the pack. Names that
// would lead out of the folder ("..", "/", absolute) are refused.
class PackOutput {
public:
    explicit PackOutput(std::filesystem::path root) : m_root(std::move(root)) {}
    // Removes the new folder when the step did not finish.
    ~PackOutput();
    PackOutput(const PackOutput&) = delete;
    PackOutput& operator=(const PackOutput&) = delete;

    bool Prepare(std::string& problem);
    // `name` is the resource's name in UTF-8; the type's letters are ASCII.
    bool Write(const std::string& archive, const std::string& type, const std::string& name,
               const std::vector<uint8_t>& bytes, std::string& problem);
    bool Write(const std::string& archive, const std::string& type, const std::string& name,
               const std::string& bytes, std::string& problem);
    bool Finish(std::string& problem);

private:
    std::filesystem::path m_root;
    std::filesystem::path m_building;  // empty until Prepare, again after Finish
};

} // namespace content
