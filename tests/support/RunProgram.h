#pragma once

#include <fcntl.h>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cstdio>
#include <filesystem>
#include <string>
#include <utility>
#include <vector>

extern char** environ;

// Runs one of the built programs as a person or script would, for the tests of the
// setup tools: its arguments, its working folder, its environment changes and its
// standard input; it is waited for.
struct ProgramRun {
    int exitCode = -1;
    std::string output;  // standard output
    std::string errors;  // standard error
};

struct ProgramSetup {
    std::string workingFolder;                                  // "" keeps the test's
    std::vector<std::pair<std::string, std::string>> setEnv;    // name, value
    std::vector<std::string> unsetEnv;
    std::string input;                                          // fed to standard input
};

// The folder of the running test program, where the setup libraries and tools are built.
inline std::filesystem::path BuiltProgramsFolder()
{
    return std::filesystem::read_symlink("/proc/self/exe").parent_path();
}

inline std::string ReadAllFrom(int fd)
{
    std::string text;
    char buffer[4096];
    ssize_t got;
    while ((got = ::read(fd, buffer, sizeof buffer)) > 0)
        text.append(buffer, static_cast<size_t>(got));
    return text;
}

inline ProgramRun RunProgram(const std::string& program, const std::vector<std::string>& arguments,
                             const ProgramSetup& setup = {})
{
    ProgramRun run;
    std::vector<std::string> env;
    for (char** e = environ; *e; ++e) {
        std::string entry = *e;
        std::string name = entry.substr(0, entry.find('='));
        bool dropped = false;
        for (const std::string& unset : setup.unsetEnv)
            dropped = dropped || name == unset;
        for (const auto& set : setup.setEnv)
            dropped = dropped || name == set.first;
        if (!dropped)
            env.push_back(entry);
    }
    for (const auto& set : setup.setEnv)
        env.push_back(set.first + "=" + set.second);
    std::vector<char*> envp;
    for (std::string& entry : env)
        envp.push_back(entry.data());
    envp.push_back(nullptr);
    std::vector<std::string> args{program};
    args.insert(args.end(), arguments.begin(), arguments.end());
    std::vector<char*> argv;
    for (std::string& arg : args)
        argv.push_back(arg.data());
    argv.push_back(nullptr);

    // Input goes through a temporary file so that a large one cannot block the run.
    char inputName[] = "/tmp/setup-input-XXXXXX";
    int inputFd = ::mkstemp(inputName);
    if (inputFd < 0)
        return run;
    ::unlink(inputName);
    if (::write(inputFd, setup.input.data(), setup.input.size()) != static_cast<ssize_t>(setup.input.size()))
        return run;
    ::lseek(inputFd, 0, SEEK_SET);
    int out[2], err[2];
    if (::pipe(out) != 0 || ::pipe(err) != 0)
        return run;

    posix_spawn_file_actions_t actions;
    posix_spawn_file_actions_init(&actions);
    posix_spawn_file_actions_adddup2(&actions, inputFd, 0);
    posix_spawn_file_actions_adddup2(&actions, out[1], 1);
    posix_spawn_file_actions_adddup2(&actions, err[1], 2);
    if (!setup.workingFolder.empty())
        posix_spawn_file_actions_addchdir_np(&actions, setup.workingFolder.c_str());
    pid_t pid = 0;
    int spawnError = posix_spawn(&pid, program.c_str(), &actions, nullptr, argv.data(), envp.data());
    posix_spawn_file_actions_destroy(&actions);
    ::close(inputFd);
    ::close(out[1]);
    ::close(err[1]);
    if (spawnError == 0) {
        // Standard error is small in these runs; standard output is read first.
        run.output = ReadAllFrom(out[0]);
        run.errors = ReadAllFrom(err[0]);
        int status = 0;
        ::waitpid(pid, &status, 0);
        run.exitCode = WIFEXITED(status) ? WEXITSTATUS(status) : 128 + WTERMSIG(status);
    }
    ::close(out[0]);
    ::close(err[0]);
    return run;
}
