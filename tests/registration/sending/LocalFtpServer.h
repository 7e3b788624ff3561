/*
 * Runs a Python server script as a child process, tied to the test by two pipes. Start waits until
 * the child prints its FTP and HTTP ports. Stop closes the child's input and then waits for it to
 * exit, so the script has to end when its input closes.
 */
#pragma once

#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cstdio>
#include <cstdlib>
#include <string>
#include <vector>

extern char** environ;

// Debian's python, which python3-pyftpdlib installs for.
inline constexpr char kPython[] = "/usr/bin/python3";

// The local FTP server and location page of local_ftp_server.py, stopped when it goes.
class LocalFtpServer {
public:
    bool Start(const std::string& folder, const std::string& location)
    {
        int in[2], out[2];
        if (::pipe(in) != 0 || ::pipe(out) != 0)
            return false;
        posix_spawn_file_actions_t actions;
        posix_spawn_file_actions_init(&actions);
        posix_spawn_file_actions_adddup2(&actions, in[0], 0);
        posix_spawn_file_actions_adddup2(&actions, out[1], 1);
        // If the child kept the write end of its own input, it would see no end of file when Stop
        // closes m_input.
        posix_spawn_file_actions_addclose(&actions, in[1]);
        posix_spawn_file_actions_addclose(&actions, out[0]);
        std::string script = std::string(std::getenv("ZM_TEST_SOURCE_DIR")) +
                             "/registration/sending/local_ftp_server.py";
        std::vector<std::string> args = {kPython, script, folder, location};
        std::vector<char*> argv;
        for (std::string& a : args)
            argv.push_back(a.data());
        argv.push_back(nullptr);
        int error = ::posix_spawn(&m_pid, kPython, &actions, nullptr, argv.data(), environ);
        // The parent's copies of the child's ends are closed next; with out[1] still open, fscanf
        // would hang if the script died without printing.
        posix_spawn_file_actions_destroy(&actions);
        ::close(in[0]);
        ::close(out[1]);
        m_input = in[1];
        if (error != 0) {
            ::close(out[0]);
            // A failed spawn leaves no child, so Stop must not wait for one.
            m_pid = 0;
            return false;
        }
        FILE* reader = ::fdopen(out[0], "r");
        bool ok = std::fscanf(reader, "ftp %d http %d", &ftpPort, &httpPort) == 2;
        std::fclose(reader);
        return ok;
    }
    void Stop()
    {
        if (m_input >= 0)
            ::close(m_input);
        m_input = -1;
        if (m_pid > 0) {
            int status = 0;
            ::waitpid(m_pid, &status, 0);
        }
        // With both members reset, the destructor can call Stop again without effect.
        m_pid = 0;
    }
    ~LocalFtpServer() { Stop(); }

    int ftpPort = 0;
    int httpPort = 0;

private:
    pid_t m_pid = 0;
    int m_input = -1;
};

// Asks the interpreter that kPython names whether it can import pyftpdlib.
inline bool HaveFtpServer()
{
    return std::system("/usr/bin/python3 -c 'import pyftpdlib' >/dev/null 2>&1") == 0;
}
