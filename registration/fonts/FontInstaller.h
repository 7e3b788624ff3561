#pragma once

#include <string>

// Makes the wizard's dialog face available for the run. When the system lacks the face,
// our free face (a scalable font, so one file serves every screen resolution) is written
// from its resource into a private folder of this run and added to the process's fonts;
// at exit only what was added here is taken back and its file and folder deleted.
class FontInstaller {
public:
    // -1 not found yet, 0 present on the system, 1 added by this program.
    enum State : short { kNotFound = -1, kPresent = 0, kAdded = 1 };

    static constexpr char kDialogFace[] = "MS Sans Serif";
    static constexpr char kResourceType[] = "FONTS";
    static constexpr char kResourceName[] = "DIALOGFACE";

    // Checks for the face and installs the resource when it is missing. The resource is
    // the file the profile's setting "DialogFontFile" names, else DejaVu Sans.
    explicit FontInstaller(std::string face = kDialogFace);
    ~FontInstaller();
    FontInstaller(const FontInstaller&) = delete;
    FontInstaller& operator=(const FontInstaller&) = delete;

    State GetState() const { return m_state; }
    // The added file; "" unless the state is kAdded.
    const std::string& AddedFile() const { return m_file; }

private:
    std::string m_face;
    std::string m_folder;
    std::string m_file;
    State m_state = kNotFound;
};
