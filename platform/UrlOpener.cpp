/*
 * Checks that a text is a web address and starts the desktop's opener on it without waiting for it
 * to end. The process ids of started openers go into one list, shared by all calls under a mutex;
 * a later call that gets as far as a start also sweeps out the openers that have ended, which stay
 * zombies until then.
 */
#include "platform/UrlOpener.h"

#include "platform/ProgramStart.h"

#include <cerrno>
#include <mutex>
#include <sys/wait.h>
#include <vector>

namespace platform {

namespace {

constexpr char kOpener[] = "xdg-open";
const char* const kSchemes[] = {"http://", "https://"};

std::mutex g_childrenLock;
std::vector<int> g_children;

// The caller holds g_childrenLock. With WNOHANG, waitpid gives 0 for a child that still runs, so a
// reaped child and an error both drop the id from the list.
void ReapEndedChildren()
{
    for (auto it = g_children.begin(); it != g_children.end();) {
        int status = 0;
        if (::waitpid(*it, &status, WNOHANG) != 0)
            it = g_children.erase(it);
        else
            ++it;
    }
}

} // namespace

bool IsOpenableUrl(const std::string& urlUtf8)
{
    bool schemeKnown = false;
    for (const char* scheme : kSchemes)
        schemeKnown = schemeKnown || urlUtf8.rfind(scheme, 0) == 0;
    if (!schemeKnown)
        return false;
    for (unsigned char c : urlUtf8) {
        if (c < ' ' || c == 0x7F)
            return false;
    }
    return true;
}

int OpenUrl(const std::string& urlUtf8)
{
    if (!IsOpenableUrl(urlUtf8))
        return EINVAL;
    const std::string opener = FindProgramOnPath(kOpener);
    if (opener.empty())
        return ENOENT;
    int child = 0;
    const int error = StartProgram(opener, {urlUtf8}, "/", &child);
    std::lock_guard<std::mutex> lock(g_childrenLock);
    ReapEndedChildren();
    if (error == 0)
        g_children.push_back(child);
    return error;
}

} // namespace platform
