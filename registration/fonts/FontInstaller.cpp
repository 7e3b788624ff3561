/*
 * Makes a font face usable by this process: a face the system has is left alone, otherwise a font
 * file's bytes are registered as a resource, installed into a fresh private folder and added to
 * the process's fonts. The constructor does all this and clears up after a failed attempt; the
 * destructor undoes a completed one, told by the state.
 */
#include "registration/fonts/FontInstaller.h"

#include "platform/AppFonts.h"
#include "platform/FileSystem.h"
#include "platform/Settings.h"
#include "platform/TextEncoding.h"
#include "registration/core/WholeFile.h"
#include "registration/core/Profile.h"
#include "registration/status/Installer.h"

#include <sstream>

namespace {

constexpr char kDefaultFontFile[] = "/usr/share/fonts/truetype/dejavu/DejaVuSans.ttf";
constexpr char kFontFileName[] = "KestraneDialog.ttf";

// The bytes of the free face, registered as the installer's resource.
bool RegisterFaceResource()
{
    std::string source;
    platform::ReadSettingString(platform::SettingsRoot::User, kProfileKey, "DialogFontFile", source);
    std::string bytes;
    // An empty file counts as a failure, just like one that cannot be read.
    if (!ReadWholeTextFile(source.empty() ? std::string(kDefaultFontFile) : platform::Cp1252ToUtf8(source), bytes) ||
        bytes.empty())
        return false;
    InstallerResources::Register(FontInstaller::kResourceType, FontInstaller::kResourceName, bytes);
    return true;
}

} // namespace

FontInstaller::FontInstaller(std::string face) : m_face(std::move(face))
{
    if (platform::FontFamilyPresent(m_face)) {
        m_state = kPresent;
        return;
    }
    if (!RegisterFaceResource())
        return;
    m_folder = platform::MakePrivateFolder("kestrane-fonts-");
    if (m_folder.empty())
        return;
    std::string file = m_folder + "/" + kFontFileName;
    Installer installer(kResourceType, kResourceName);
    // The installer and DeleteFile get the path in its code page 1252 form, the font and folder
    // calls in UTF-8.
    installer.SetPath(platform::Utf8ToCp1252Escaped(file));
    if (installer.Install() == Installer::kInstalled && platform::AddApplicationFont(file)) {
        m_file = file;
        m_state = kAdded;
        return;
    }
    platform::DeleteFile(platform::Utf8ToCp1252Escaped(file));
    platform::RemoveEmptyFolder(m_folder);
    m_folder.clear();
}

FontInstaller::~FontInstaller()
{
    if (m_state != kAdded)
        return;
    // Undone in reverse order: the font leaves the process before its file goes, and the file
    // before its folder.
    platform::RemoveApplicationFont(m_file);
    platform::DeleteFile(platform::Utf8ToCp1252Escaped(m_file));
    platform::RemoveEmptyFolder(m_folder);
}
