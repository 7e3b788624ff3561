/*
 * Starts other programs with posix_spawn and looks names up on PATH. Both starters build a
 * null-terminated argv that borrows the callers' strings, so those must stay unchanged until the
 * spawn call returns. StartProgram hands back an error number and leaves the child to be waited
 * for elsewhere, while RunProgramAndWait reaps its own child.
 */
#include "platform/ProgramStart.h"

#include <cerrno>
#include <cstdlib>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

extern char** environ;

namespace platform {

int StartProgram(const std::string& programUtf8, const std::vector<std::string>& arguments,
                 const std::string& workingFolderUtf8, int* processId)
{
    std::vector<char*> argv;
    // The cast only fits the char* const[] parameter; posix_spawn does not write to the strings.
    argv.push_back(const_cast<char*>(programUtf8.c_str()));
    for (const std::string& argument : arguments)
        argv.push_back(const_cast<char*>(argument.c_str()));
    argv.push_back(nullptr);

    posix_spawn_file_actions_t actions;
    if (int error = ::posix_spawn_file_actions_init(&actions))
        return error;
    // The posix_spawn family returns its error number directly, so errno is not consulted here.
    int error = ::posix_spawn_file_actions_addchdir_np(&actions, workingFolderUtf8.c_str());
    pid_t pid = 0;
    if (error == 0)
        error = ::posix_spawn(&pid, programUtf8.c_str(), &actions, nullptr, argv.data(), environ);
    ::posix_spawn_file_actions_destroy(&actions);
    if (error == 0 && processId)
        *processId = pid;
    return error;
}

int RunProgramAndWait(const std::string& programUtf8, const std::vector<std::string>& arguments)
{
    std::vector<char*> argv;
    argv.push_back(const_cast<char*>(programUtf8.c_str()));
    for (const std::string& argument : arguments)
        argv.push_back(const_cast<char*>(argument.c_str()));
    argv.push_back(nullptr);
    pid_t pid = 0;
    if (::posix_spawnp(&pid, programUtf8.c_str(), nullptr, nullptr, argv.data(), environ) != 0)
        return -1;
    int status = 0;
    // A signal handler can interrupt the wait while the child still runs, so EINTR waits again.
    while (::waitpid(pid, &status, 0) < 0) {
        if (errno != EINTR)
            return -1;
    }
    // A child killed by a signal has no exit status and gives -1.
    return WIFEXITED(status) ? WEXITSTATUS(status) : -1;
}

std::string FindProgramOnPath(const std::string& nameUtf8)
{
    if (nameUtf8.empty())
        return {};
    if (nameUtf8.find('/') != std::string::npos)
        return ::access(nameUtf8.c_str(), X_OK) == 0 ? nameUtf8 : std::string();
    const char* path = std::getenv("PATH");
    std::string folders = path ? path : "/usr/local/bin:/usr/bin:/bin";
    size_t start = 0;
    // The <= lets an empty last entry count: for "/bin:" start reaches 5, the length, and the
    // empty folder is tried as "."; the next start, 6, ends the loop.
    while (start <= folders.size()) {
        size_t end = folders.find(':', start);
        if (end == std::string::npos)
            end = folders.size();
        std::string folder = folders.substr(start, end - start);
        std::string candidate = (folder.empty() ? std::string(".") : folder) + "/" + nameUtf8;
        if (::access(candidate.c_str(), X_OK) == 0)
            return candidate;
        start = end + 1;
    }
    return {};
}

} // namespace platform
