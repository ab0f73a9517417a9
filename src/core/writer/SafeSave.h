#pragma once
// Storing a file image without ever losing the old file: the bytes go to a
// temporary file in the target's folder, are flushed to disk, and only then
// replace the target in one rename. On any failure the temporary file is
// removed and the target keeps its old bytes and attributes.
//
// Where the file system allows, the temporary file has no name while it is
// written (O_TMPFILE): a save that dies leaves nothing. It gets its name only
// for the moment before the rename. Elsewhere it is named from the start.
// Temporary files are named ".NAME.lvtmp-XXXXXXXX" (NAME shortened so the
// whole name stays within 255 bytes). While its save runs, the process holds
// a lock on the temporary file; SIGTERM, SIGHUP and SIGINT remove a named one
// before the process ends (unless the program handles the signal itself).
// Before a save, such files in the target's folder that nobody holds locked
// are leftovers of a process that died (SIGKILL, a crash, a power cut) and
// are removed, once per folder and process.
#include <cstddef>
#include <cstdint>
#include <functional>
#include <string>

#include "model/Song.h"
#include "model/SongContext.h"

namespace lv {

// Which writer stores: the messages differ slightly between them.
enum class TWriterKind { Format0, Format1Split, Format1AsIs };

enum class TSaveResult {
    Stored,
    ReadOnlyFailed, // the target is write-protected and that could not be lifted
    CannotStart,    // the temporary file could not be created
    ShortWrite,     // fewer bytes than the image holds reached the disk
    WriteError,     // an I/O error while writing, flushing, closing or replacing
    NotPermitted,   // the user may not write the existing target
    OwnerNotKept,   // the new file could not be given the target's owner and group
};

struct TSaveOutcome {
    TSaveResult Result = TSaveResult::Stored;
    std::size_t Written = 0; // bytes that reached the temporary file
    int Error = 0;           // the system's error number of the failing step
};

// The system's reason for an error number, in the user's language: "No space
// left on device", "Permission denied".
std::string SystemReason(int error, const std::string& language);

// The file operations storing goes through. Tests replace them to make a
// save fail part-way (a write that stops after N bytes, a failing flush or
// rename); the defaults are write(2), fsync(2), rename(2) and chmod(2).
struct TSaveHooks {
    std::function<long(int fd, const std::uint8_t* data, std::size_t size)> Write;
    std::function<int(int fd)> Sync;
    std::function<int(const std::string& from, const std::string& to)> Rename;
    std::function<int(const std::string& path, unsigned mode)> Chmod; // lifting write protection
    std::function<int(int fd, unsigned uid, unsigned gid)> Chown;     // keeping the owner
    // A file without a name in the folder (O_TMPFILE); -1 where there is none.
    std::function<int(const std::string& folder)> OpenUnnamed;
};
// Installs hooks (empty members keep the defaults); returns the previous ones.
TSaveHooks SetSaveHooks(TSaveHooks hooks);

// Stores image at target, without messages. A pipe or a device as target
// (/dev/stdout) has no old file to keep: the bytes go straight in.
TSaveOutcome StoreFileImage(const std::string& target, const AByte& image);

// Storing in two steps, for a caller that flushes several files at once but
// replaces them in its own order: Prepare writes and flushes the image into
// the temporary file beside the target; Commit puts it in the target's place.
// A prepared save that is not committed removes its temporary file and leaves
// the target as it was.
class TPreparedSave {
  public:
    TPreparedSave() = default;
    TPreparedSave(TPreparedSave&& o) noexcept { *this = std::move(o); }
    TPreparedSave& operator=(TPreparedSave&& o) noexcept;
    TPreparedSave(const TPreparedSave&) = delete;
    TPreparedSave& operator=(const TPreparedSave&) = delete;
    ~TPreparedSave() { Abandon(); }

    static TPreparedSave Prepare(const std::string& target, const AByte& image);
    // Replaces the target; the outcome says how storing went as a whole.
    TSaveOutcome Commit();
    // Removes the temporary file; the target keeps its bytes and attributes.
    void Abandon() noexcept;
    // Stored while prepared and uncommitted, or why preparing failed.
    const TSaveOutcome& Outcome() const { return Outcome_; }

  private:
    TSaveOutcome Outcome_{TSaveResult::CannotStart, 0}; // until Prepare says otherwise
    std::string Target_, Temp_;                         // Temp_ is empty while the file has no name
    std::string Folder_, Base_; // where the temporary file goes, and the target's name
    int Fd_ = -1;               // the temporary file, open and locked until committed or abandoned
    int Slot_ = -1;             // where a signal finds its name
    unsigned OldMode_ = 0;
    bool ModeChanged_ = false;
    bool Ready_ = false; // a flushed temporary file waits for Commit
};

// Stores image at target and shows the writer's message for a failure through
// ctx.UserDialogs() (caption "Achtung" / "Warning"). Returns true on success.
bool SaveFileImage(TSong& song, TSongContext& ctx, const std::string& target, const AByte& image,
                   TWriterKind kind);

// The message SaveFileImage shows for an outcome, for a caller that stored the
// image itself (of imageSize bytes): it names the target and, on a second
// line, the system's reason. Returns true when it was stored.
bool ReportSaveOutcome(const TSong& song, TSongContext& ctx, const std::string& target,
                       const TSaveOutcome& outcome, std::size_t imageSize, TWriterKind kind);

} // namespace lv
