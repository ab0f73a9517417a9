#pragma once
// The batch mode without its window: collects every ".mid" and ".kar" file
// below a main folder (breadth first, any case of the extension) and opens and
// writes each one over itself, converts it, or notes whether it has lyrics
// ("Lyrics.txt"). The window (or the CLI) drives it through the callbacks and
// the cancel flag.
//
// Only regular files are taken: a FIFO, a device or a socket with a song's
// name is skipped and said so, and symbolic links (to files or folders) are
// never followed, so a run stays inside the chosen folder; a file reached
// under two names (hard links) is handled once. A folder that cannot be read
// is reported and makes the run fail. A song whose new image equals the file
// on disk is not written again.
#include <atomic>
#include <cstdint>
#include <functional>
#include <optional>
#include <string>
#include <utility>
#include <vector>

#include "model/Song.h"
#include "model/SongContext.h"

namespace lv {

enum class TBatchMode {
    Update,      // write back in the song's own format
    ConvertToF0, // write format 0 over the file
    ConvertToF1, // write format 1 over the file
    Search,      // lyrics census into "Lyrics.txt"
};

// What became of one entry of a run.
enum class TBatchFileResult {
    Written,    // stored over itself
    Unchanged,  // its new image equals the file on disk: not written
    WouldWrite, // a dry run: it would have been written
    HasLyrics,  // the census read it: it has lyrics
    NoLyrics,   // the census read it: no lyrics
    Skipped,    // not a regular file, a symbolic link, or a file met before
    Failed,     // could not be opened or written, or a folder could not be read
};

// One entry of a run: a song, an entry left alone, an unreadable folder, or
// the census list itself. Message says why it failed or was skipped.
struct TBatchFileReport {
    std::string Path;
    TBatchFileResult Result = TBatchFileResult::Written;
    std::string Message;
};

// The word for a result in the command line's records ("written", ...).
const char* BatchResultName(TBatchFileResult result);

// What the progress window shows; every member may be left empty.
struct TBatchCallbacks {
    std::function<void(const std::string& caption)> Caption;
    std::function<void(int maximum)> Range;
    std::function<void(int position)> Position;
    std::function<void(bool enabled)> CancelEnabled;
    // Called after each folder entry and after opening each file: the place
    // where the window lets pending events run (the cancel button).
    std::function<void()> ProcessMessages;
    // Called when a file fails (the window stops the transport).
    std::function<void()> StopPlayback;
    // Called before each file with its index and path.
    std::function<void(int index, const std::string& path)> FileStarted;
    // Called after each file: true when it was handled without error.
    std::function<void(int index, const std::string& path, bool ok, const std::string& error)>
        FileDone;
    // Called once for every entry with its outcome, in the order of the run:
    // skipped entries and unreadable folders while the files are collected,
    // each song after FileDone, the census list at the end.
    std::function<void(const TBatchFileReport& report)> FileResult;
};

struct TBatchResult {
    bool Ran = false; // false: no folder, or the controller-32 question stopped it
    int Found = 0;    // files found
    int Errors = 0;   // files that could not be opened or written
    bool Cancelled = false;
    bool DryRun = false;             // nothing was written
    int Unchanged = 0;               // songs whose image equalled the file: not written
    int WouldWrite = 0;              // a dry run: songs that would have been written
    int Skipped = 0;                 // entries left alone (not regular files, links, repeats)
    int UnreadableFolders = 0;       // folders that could not be listed
    std::string Report;              // the closing message
    std::vector<std::string> Failed; // paths of the files (and folders) that failed
};

// The files found below a folder and the entries that were not taken.
struct TCollectedFiles {
    std::vector<std::string> Files;
    std::vector<TBatchFileReport> Skipped;    // Result Skipped
    std::vector<TBatchFileReport> Unreadable; // folders; Result Failed
};

// What a census does when the main folder already holds a "Lyrics.txt" that
// is no census list (a file of the user's own).
enum class TForeignCensusFile {
    Ask,       // ask through the context's dialogs; only Yes overwrites it
    Refuse,    // keep it and do not run (the command line without --overwrite)
    Overwrite, // replace it (the command line with --overwrite)
};

// The closing message of a run: cancelled, nothing found, all done, or how
// many files failed.
std::string BatchReport(const std::string& language, const TBatchResult& result);

class TBatchRunner {
  public:
    TBatchRunner(TSong& song, TSongContext& context) : Song(song), Context(context) {}

    // Runs one batch over mainFolder. Shows the report through the context's
    // dialogs unless showReport is false.
    TBatchResult Run(TBatchMode mode, const std::string& mainFolder,
                     const TBatchCallbacks& callbacks = {}, bool showReport = true);

    // Set by the progress window's cancel button; the current file finishes.
    void Cancel() { CancelFlag = true; }
    bool Busy() const { return BusyFlag; }

    // Collects the ".mid" and ".kar" files below folder, breadth first; within a folder
    // subfolders and files are taken in name order.
    static std::vector<std::string> CollectFiles(const std::string& folder,
                                                 const TBatchCallbacks& callbacks = {},
                                                 const std::string& language = "");
    // The same with what was left alone and the folders that could not be
    // read, each also handed to callbacks.FileResult as it is met.
    static TCollectedFiles Collect(const std::string& folder, const TBatchCallbacks& callbacks = {},
                                   const std::string& language = "");

    // Census lines of every search run of this runner ("name\ty" / "name\tn",
    // the name written as CensusName does).
    std::vector<std::string> SearchResults;
    // A dry run opens and builds every song and compares it with the file,
    // but writes nothing: neither songs nor the census list.
    bool DryRun = false;
    // A foreign "Lyrics.txt" in the main folder: ask, keep or replace it. When
    // it is kept the census does not run (Ran is false) and the user is told.
    TForeignCensusFile ForeignCensusFile = TForeignCensusFile::Ask;

    // Whether bytes are a census list as this runner writes it: lines of a
    // name, a tab and "y" or "n" (an empty file too).
    static bool IsCensusList(const std::string& bytes);
    // A song's name as the census list holds it: a line feed, a carriage
    // return or a backslash in it is written as a backslash followed by "n",
    // "r" or a second backslash, so every song stays one line.
    static std::string CensusName(const std::string& name);
    // The names and the y/n of a census list, the names as they were before
    // CensusName; nothing when bytes are no census list.
    static std::optional<std::vector<std::pair<std::string, bool>>>
    ReadCensusList(const std::string& bytes);

  private:
    TSong& Song;
    TSongContext& Context;
    std::atomic<bool> CancelFlag{false};
    std::atomic<bool> BusyFlag{false};
};

// Name of the census file written into the main folder.
inline constexpr const char* kCensusFileName = "Lyrics.txt";

} // namespace lv
