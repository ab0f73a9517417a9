// Handing a command line over to lyrivox-cli-full, which lies beside this
// program: exec on POSIX systems (the same process id, standard streams and
// signals, so Ctrl-C reaches the player), a waited child on Windows.
#include <cerrno>
#include <cstdio>
#include <cstring>
#include <filesystem>
#include <string>
#include <vector>

#include "CliPlatform.h"

#if defined(_WIN32)
#include <process.h>
#include <windows.h>
#else
#include <unistd.h>
#endif

namespace lv::cli {

namespace {

std::vector<std::string>& CommandLine() {
    static std::vector<std::string> args;
    return args;
}

} // namespace

void RememberCommandLine(int argc, char** argv) {
    // Keeps the whole argv, program name included, so it can be handed over unchanged.
    CommandLine().assign(argv, argv + argc);
}

std::filesystem::path ThisProgram() {
    std::error_code ec;
#if defined(_WIN32)
    wchar_t buffer[MAX_PATH];
    const DWORD n = GetModuleFileNameW(nullptr, buffer, MAX_PATH);
    // A result of MAX_PATH means the path was cut off, so it falls through to the argv fallback.
    if (n > 0 && n < MAX_PATH) return std::filesystem::path(std::wstring(buffer, n));
#else
    auto exe = std::filesystem::read_symlink("/proc/self/exe", ec);
    if (!ec) return exe;
#endif
    // The fallback resolves argv[0] against the current directory; the error code is not checked.
    return CommandLine().empty() ? std::filesystem::path()
                                 : std::filesystem::absolute(CommandLine().front(), ec);
}

int RunInFullProgram() {
    std::filesystem::path full = ThisProgram().parent_path() / kFullProgram;
#if defined(_WIN32)
    full += ".exe";
#endif
    std::vector<std::string> args = CommandLine();
    if (args.empty()) args.emplace_back(kProgram);
    // Only argv[0] is replaced, by the full program's path, so execv finds it; every other
    // argument is passed on as given.
    args.front() = full.string();
    std::vector<char*> argv;
    argv.reserve(args.size() + 1);
    for (auto& a : args)
        argv.push_back(a.data());
    argv.push_back(nullptr);
    // exec replaces the process image without flushing stdio buffers, so pending output is written
    // first.
    std::fflush(stdout);
    std::fflush(stderr);
#if defined(_WIN32)
    const intptr_t status = _spawnv(_P_WAIT, argv[0], argv.data());
    if (status >= 0) return static_cast<int>(status);
#else
    ::execv(argv[0], argv.data());
#endif
    // execv returns only on failure, and a failed _spawnv returns a negative status; both reach
    // here with errno set.
    const int error = errno;
    std::fprintf(stderr, "%s: this command needs %s beside %s (%s): %s\n", kProgram, kFullProgram,
                 kProgram, full.string().c_str(), std::strerror(error));
    return 1;
}

} // namespace lv::cli
