// lyrivox-cli batch update|f0|f1|census FOLDER: the batch mode over every
// ".mid" and ".kar" file below FOLDER, with a progress line, the report at the
// end and exit status 1 when not every file was processed or a folder could
// not be read. --dry-run writes nothing and lists what would be written;
// --json writes one record per file instead of the report.
#include <unistd.h>

#include <cerrno>
#include <chrono>
#include <cmath>
#include <condition_variable>
#include <csignal>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <mutex>
#include <optional>
#include <thread>

#include "CliCommand.h"
#include "CliMessages.h"
#include "JsonOutput.h"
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

// Seconds between two progress lines: a decimal number from 0.01 to 3600.
double ProgressInterval(const TArgs& args) {
    if (!args.Has("--progress")) return 2.0;
    const std::string text = args.Value("--progress");
    char* end = nullptr;
    const double seconds = std::strtod(text.c_str(), &end);
    if (text.empty() || end != text.c_str() + text.size() || !std::isfinite(seconds) ||
        seconds < 0.01 || seconds > 3600)
        throw EUsage("--progress: \"" + text + "\" is not a number of seconds from 0.01 to 3600");
    return seconds;
}

// The progress of a run on standard error. On a terminal one line is
// rewritten as each file starts; otherwise (a log, a pipe) a line of its own
// is written at a steady interval, so a long run is seen to go on.
class TProgress {
  public:
    TProgress(bool terminal, double seconds) : Terminal(terminal) {
        if (!Terminal)
            Ticker = std::thread([this, seconds] {
                const auto interval = std::chrono::duration<double>(seconds);
                std::unique_lock lock(Mutex);
                while (!Ended) {
                    if (Wake.wait_for(lock, interval, [this] { return Ended; })) break;
                    if (!Text.empty()) std::fprintf(stderr, "%s\n", Text.c_str());
                }
            });
    }
    ~TProgress() { End(); }
    void Set(std::string text) {
        std::lock_guard lock(Mutex);
        Text = std::move(text);
        if (Terminal) {
            std::fprintf(stderr, "\r\033[K%s", Text.c_str());
            std::fflush(stderr);
        }
    }
    // Clears a terminal's line before another line is written there.
    void Clear() {
        if (Terminal) std::fprintf(stderr, "\r\033[K");
    }
    void End() {
        {
            std::lock_guard lock(Mutex);
            Ended = true;
        }
        Wake.notify_all();
        if (Ticker.joinable()) Ticker.join();
        Clear();
    }

  private:
    bool Terminal;
    std::mutex Mutex;
    std::condition_variable Wake;
    std::string Text;
    bool Ended = false;
    std::thread Ticker;
};

// One line of JSON, its members in the order given. A path that is no UTF-8 (a Latin-1 name) is
// shown with replacement characters and given exactly as its bytes in "path_bytes".
std::string JsonLine(TJson record) {
    if (record.contains("path")) {
        const std::string path = record.at("path");
        if (!IsUtf8(path)) {
            TJson bytes = TJson::array();
            for (const unsigned char c : path)
                bytes.push_back(c);
            record["path_bytes"] = bytes;
        }
    }
    return record.dump(-1, ' ', false, TJson::error_handler_t::replace);
}

int RunBatch(const TArgs& args, const TSongOptions& options) {
    const TBatchMode mode = ModeOf(args.Words[0]);
    const std::string& folder = args.Words[1];
    const double interval = ProgressInterval(args);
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
    runner.DryRun = args.Has("--dry-run");
    const bool json = args.Has("--json");
    gRunner = &runner;
    std::signal(SIGINT, OnInterrupt);

    std::optional<TProgress> progress;
    if (!args.Has("--quiet")) progress.emplace(::isatty(STDERR_FILENO) != 0, interval);
    TBatchCallbacks cb;
    int total = 0;
    int started = 0;
    int written = 0;
    cb.Range = [&](int n) { total = n; };
    cb.Caption = [&](const std::string& caption) {
        if (progress && !caption.empty() && started == 0) progress->Set(caption);
    };
    cb.FileStarted = [&](int i, const std::string& path) {
        ++started;
        if (progress)
            progress->Set("[" + std::to_string(i + 1) + "/" + std::to_string(total) + "] " + path);
    };
    const auto note = [&](const std::string& path, const std::string& text) {
        if (progress) progress->Clear();
        std::fprintf(stderr, "%s: %s: %s\n", kProgram, path.c_str(), TerminalLines(text).c_str());
    };
    cb.FileDone = [&](int, const std::string& path, bool ok, const std::string& error) {
        if (!ok) note(path, error);
    };
    cb.FileResult = [&](const TBatchFileReport& r) {
        if (r.Result == TBatchFileResult::Written) ++written;
        // Songs that failed were told by FileDone; a folder fails before any song starts.
        if (r.Result == TBatchFileResult::Skipped ||
            (r.Result == TBatchFileResult::Failed && started == 0))
            note(r.Path, r.Message);
        if (json) {
            if (progress) progress->Clear();
            std::printf("%s\n", JsonLine({{"path", r.Path},
                                          {"result", BatchResultName(r.Result)},
                                          {"message", TerminalLines(r.Message)}})
                                    .c_str());
        } else if (r.Result == TBatchFileResult::WouldWrite) {
            if (progress) progress->Clear();
            std::printf("%s\n", r.Path.c_str());
        }
    };
    const TBatchResult r = runner.Run(mode, folder, cb, false);
    progress.reset();
    std::signal(SIGINT, SIG_DFL);
    gRunner = nullptr;
    if (!r.Ran) return 1;
    if (json)
        std::printf("%s\n", JsonLine({{"summary",
                                       {{"found", r.Found},
                                        {"written", written},
                                        {"unchanged", r.Unchanged},
                                        {"would_write", r.WouldWrite},
                                        {"skipped", r.Skipped},
                                        {"errors", r.Errors},
                                        {"unreadable_folders", r.UnreadableFolders},
                                        {"cancelled", r.Cancelled},
                                        {"dry_run", r.DryRun},
                                        {"report", TerminalLines(r.Report)}}}})
                                .c_str());
    else
        std::printf("%s\n", TerminalLines(r.Report).c_str());
    // The report or the records lost on a full disk or a closed pipe: a failure.
    errno = 0;
    if (std::fflush(stdout) != 0 || std::ferror(stdout)) {
        const int error = errno;
        std::fprintf(stderr, "%s: standard output: %s%s%s\n", kProgram,
                     Tr(options.Language, msg::CannotWrite).c_str(), error ? ": " : "",
                     error ? std::strerror(error) : "");
        std::clearerr(stdout); // told here with its reason; the closing check need not repeat it
        return 1;
    }
    // Nothing found is nothing done: a script should not take it for success.
    return (r.Found == 0 || r.Errors > 0 || r.Cancelled || !r.Failed.empty()) ? 1 : 0;
}

const TCliRegistration reg{
    {CliName(TCommand::FileBatch),
     "MODE FOLDER",
     "every .mid and .kar song below FOLDER",
     {{"--quiet", "", "no progress line"},
      {"--progress", "SECONDS",
       "a progress line this often when standard error is no terminal (default 2)"},
      {"--dry-run", "", "write nothing; list the songs that would be written"},
      {"--json", "", "one JSON record per file on standard output, then a summary"},
      {"--overwrite", "", "census: replace a Lyrics.txt the census did not write"}},
     TShared::Song,
     "MODE: update (write each song back in its own format), f0 or f1 (convert to\n"
     "format 0 or 1), census (write FOLDER/Lyrics.txt: each song's name and y or n for\n"
     "lyrics). Songs are found in any case of their extension, in subfolders too.\n"
     "A song that would come out byte for byte as it is is not written again.\n"
     "Only regular files are taken; symbolic links are not followed, and a file\n"
     "reached under two names is handled once. A folder that cannot be read is an\n"
     "error.\n"
     "--json: each line is {\"path\", \"result\", \"message\"}; result is written,\n"
     "unchanged, would-write, lyrics, no-lyrics, skipped or failed. The last line\n"
     "is {\"summary\": {...}} with the counts and the report.",
     RunBatch}};

} // namespace

} // namespace lv::cli
