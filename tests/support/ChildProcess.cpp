/*
 * Starts a child process with posix_spawnp and tracks it by Pid alone. Standard output and
 * standard error both go to one file. Pid is -1 when no child is held: after a failed start, or
 * once Running, Wait or Stop has reaped the child, so later calls on the same object return at
 * once.
 */
#include "ChildProcess.h"

#include <fcntl.h>
#include <signal.h>
#include <spawn.h>
#include <sys/wait.h>

extern char** environ;

namespace lvtest {

bool TChild::Start(const std::vector<std::string>& argv, const std::string& outFile) {
    posix_spawn_file_actions_t actions;
    posix_spawn_file_actions_init(&actions);
    // Descriptor 1 is opened on outFile, created or truncated, so each start begins with an empty
    // file.
    posix_spawn_file_actions_addopen(&actions, 1, outFile.c_str(), O_WRONLY | O_CREAT | O_TRUNC,
                                     0644);
    // This comes after the open because the actions run in order, and descriptor 2 must copy the
    // descriptor 1 just opened.
    posix_spawn_file_actions_adddup2(&actions, 1, 2);
    std::vector<char*> args;
    for (const auto& a : argv)
        args.push_back(const_cast<char*>(a.c_str()));
    // posix_spawnp needs a null-terminated array; its pointers refer into argv's strings, which
    // stay alive for the call.
    args.push_back(nullptr);
    const int rc = posix_spawnp(&Pid, args[0], &actions, nullptr, args.data(), environ);
    posix_spawn_file_actions_destroy(&actions);
    if (rc != 0) Pid = -1;
    return rc == 0;
}

bool TChild::Running() {
    if (Pid < 0) return false;
    int status = 0;
    // With WNOHANG, 0 means the child still runs; a reaped child or an error both clear Pid.
    if (waitpid(Pid, &status, WNOHANG) == 0) return true;
    Pid = -1;
    return false;
}

void TChild::Wait() {
    if (Pid < 0) return;
    waitpid(Pid, nullptr, 0);
    Pid = -1;
}

void TChild::Stop() {
    if (Pid < 0) return;
    kill(Pid, SIGTERM);
    // 100 polls at 20 ms give the child about two seconds to exit after SIGTERM before SIGKILL.
    for (int i = 0; i < 100; ++i) {
        if (waitpid(Pid, nullptr, WNOHANG) == Pid) {
            Pid = -1;
            return;
        }
        std::this_thread::sleep_for(std::chrono::milliseconds(20));
    }
    kill(Pid, SIGKILL);
    waitpid(Pid, nullptr, 0);
    Pid = -1;
}

} // namespace lvtest
