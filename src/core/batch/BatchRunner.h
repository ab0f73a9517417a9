#pragma once
// The batch mode without its window: collects every ".mid" and ".kar" file
// below a main folder (breadth first, any case of the extension) and opens and
// writes each one over itself, converts it, or notes whether it has lyrics
// ("Lyrics.txt"). The window (or the CLI) drives it through the callbacks and
// the cancel flag.
#include <atomic>
#include <cstdint>
#include <functional>
#include <string>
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
};

struct TBatchResult {
    bool Ran = false; // false: no folder, or the controller-32 question stopped it
    int Found = 0;    // files found
    int Errors = 0;   // files that could not be opened or written
    bool Cancelled = false;
    std::string Report;              // the closing message
    std::vector<std::string> Failed; // paths of the files that failed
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

    // Census lines of every search run of this runner ("name\ty" / "name\tn").
    std::vector<std::string> SearchResults;
    // A foreign "Lyrics.txt" in the main folder: ask, keep or replace it. When
    // it is kept the census does not run (Ran is false) and the user is told.
    TForeignCensusFile ForeignCensusFile = TForeignCensusFile::Ask;

    // Whether bytes are a census list as this runner writes it: lines of a
    // name, a tab and "y" or "n" (an empty file too).
    static bool IsCensusList(const std::string& bytes);

  private:
    TSong& Song;
    TSongContext& Context;
    std::atomic<bool> CancelFlag{false};
    std::atomic<bool> BusyFlag{false};
};

// Name of the census file written into the main folder.
inline constexpr const char* kCensusFileName = "Lyrics.txt";

} // namespace lv
