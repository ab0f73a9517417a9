// lyrivox-cli batch update|f0|f1|census FOLDER: the batch mode over every
// ".mid" and ".kar" file below FOLDER, with a progress line on a terminal, the
// report at the end and exit status 1 when not every file was processed.
#include <unistd.h>

#include <csignal>
#include <cstdio>
#include <filesystem>

#include "CliCommand.h"
#include "CliMessages.h"
#include "batch/BatchRunner.h"

namespace lv::cli {

namespace {

TBatchRunner* gRunner = nullptr;

// Ctrl+C cancels like the progress window's button: the current file finishes.
extern "C" void OnInterrupt(int) {
    if (gRunner) gRunner->Cancel();
}

TBatchMode ModeOf(const std::string& word) {
    if (word == "update") return TBatchMode::Update;
    if (word == "f0") return TBatchMode::ConvertToF0;
    if (word == "f1") return TBatchMode::ConvertToF1;
    if (word == "census") return TBatchMode::Search;
    throw EUsage("unknown mode \"" + word + "\" (update, f0, f1 or census)");
}

int RunBatch(const TArgs& args, const TSongOptions& options) {
    const TBatchMode mode = ModeOf(args.Words[0]);
    const std::string& folder = args.Words[1];
    std::error_code ec;
    const auto type = std::filesystem::status(folder, ec).type();
    if (type == std::filesystem::file_type::not_found)
        throw EUsage(folder + ": " + Tr(options.Language, msg::NoSuchFolder));
    if (type != std::filesystem::file_type::directory)
        throw EUsage(folder + ": " + Tr(options.Language, msg::NotAFolder));

    TCliDialogs dialogs(options.AnswerYes);
    TSong song;
    ApplySongOptions(options, song);
    TSongContext context;
    context.Dialogs = &dialogs;
    TBatchRunner runner(song, context);
    // A Lyrics.txt the census did not write is the user's own: kept unless told.
    runner.ForeignCensusFile =
        args.Has("--overwrite") ? TForeignCensusFile::Overwrite : TForeignCensusFile::Refuse;
    gRunner = &runner;
    std::signal(SIGINT, OnInterrupt);

    const bool terminal = !args.Has("--quiet") && ::isatty(STDERR_FILENO);
    TBatchCallbacks cb;
    int total = 0;
    cb.Range = [&](int n) { total = n; };
    if (terminal) {
        cb.FileStarted = [&](int i, const std::string& path) {
            std::fprintf(stderr, "\r\033[K[%d/%d] %s", i + 1, total, path.c_str());
            std::fflush(stderr);
        };
    }
    cb.FileDone = [&](int, const std::string& path, bool ok, const std::string& error) {
        if (ok) return;
        if (terminal) std::fprintf(stderr, "\r\033[K");
        std::fprintf(stderr, "%s: %s: %s\n", kProgram, path.c_str(), TerminalLines(error).c_str());
    };
    const TBatchResult r = runner.Run(mode, folder, cb, false);
    if (terminal) std::fprintf(stderr, "\r\033[K");
    std::signal(SIGINT, SIG_DFL);
    gRunner = nullptr;
    if (!r.Ran) return 1;
    std::printf("%s\n", TerminalLines(r.Report).c_str());
    // Nothing found is nothing done: a script should not take it for success.
    return (r.Found == 0 || r.Errors > 0 || r.Cancelled) ? 1 : 0;
}

const TCliRegistration reg{
    {"batch",
     "MODE FOLDER",
     "every .mid and .kar song below FOLDER",
     {{"--quiet", "", "no progress line"},
      {"--overwrite", "", "census: replace a Lyrics.txt the census did not write"}},
     TShared::Song,
     "MODE: update (write each song back in its own format), f0 or f1 (convert to\n"
     "format 0 or 1), census (write FOLDER/Lyrics.txt: each song's name and y or n for\n"
     "lyrics). Songs are found in any case of their extension, in subfolders too.",
     RunBatch}};

} // namespace

} // namespace lv::cli
