/*
 * Runs command lines through the shell with popen and gathers their standard output and exit
 * status into a TRun. RunCli and RunCliBoth build on RunShell by adding a redirection of standard
 * error to the command line. MidoLyricRows runs an inline Python script the same way and splits
 * what it prints into rows. ReadText and WriteText move whole files as raw bytes.
 */
#include "CliRun.h"

#include <sys/wait.h>
#include <unistd.h>

#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <iterator>
#include <sstream>

namespace lvtest {

TRun RunShell(const std::string& cmd) {
    TRun r;
    FILE* p = ::popen(cmd.c_str(), "r");
    if (!p) return r;
    char buf[4096];
    std::size_t n;
    // Reads until fread returns 0, at end of output or on a read error, and appends each chunk
    // byte for byte, NULs included.
    while ((n = std::fread(buf, 1, sizeof buf, p)) > 0)
        r.Out.append(buf, n);
    const int status = ::pclose(p);
    // pclose gives a wait status. A shell exiting with 3 gives Exit 3, while a command ended by a
    // signal gives -1.
    r.Exit = WIFEXITED(status) ? WEXITSTATUS(status) : -1;
    return r;
}

TRun RunCli(const std::string& cli, const std::string& args) {
    return RunShell(cli + " " + args + " 2>/dev/null");
}

TRun RunCliBoth(const std::string& cli, const std::string& args) {
    // mkstemp fills in the six X's and creates the file. It is closed at once because the shell
    // reopens it by name through the 2> redirection.
    char name[] = "/tmp/lv-cli-err-XXXXXX";
    const int fd = ::mkstemp(name);
    // An empty TRun: Exit -1, with Out and Err empty.
    if (fd < 0) return {};
    ::close(fd);
    TRun r = RunShell(cli + " " + args + " 2>" + name);
    r.Err = ReadText(name);
    std::remove(name);
    return r;
}

std::string ReadText(const std::string& path) {
    std::ifstream in(path, std::ios::binary);
    return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
}

void WriteText(const std::string& path, const std::string& text) {
    std::ofstream(path, std::ios::binary) << text;
}

std::vector<std::string> MidoLyricRows(const std::string& path) {
    const TRun r =
        RunShell("/usr/bin/python3 -c \"import sys, mido\n"
                 "m = mido.MidiFile(sys.argv[1])\n"
                 "for t in m.tracks:\n"
                 "    tick = 0\n"
                 "    for e in t:\n"
                 "        tick += e.time\n"
                 "        if e.type == 'lyrics':\n"
                 "            print('%d|%s' % (tick, '/' if e.text == '\\r' else e.text))\n"
                 "\" '" +
                 path + "' 2>/dev/null");
    // Each printed line becomes one row without its newline, so no output gives no rows.
    std::vector<std::string> rows;
    std::istringstream in(r.Out);
    std::string line;
    while (std::getline(in, line))
        rows.push_back(line);
    return rows;
}

} // namespace lvtest
