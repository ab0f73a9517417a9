#include "writer/SafeSave.h"

#include <dirent.h>
#include <fcntl.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <unistd.h>

#include <atomic>
#include <cerrno>
#include <climits>
#include <csignal>
#include <cstdio>
#include <cstring>
#include <filesystem>
#include <mutex>
#include <random>
#include <set>

#include "text/MessagesWriter.h"

namespace lv {

namespace {

TSaveHooks& Hooks() {
    static TSaveHooks hooks;
    return hooks;
}

long DoWrite(int fd, const std::uint8_t* data, std::size_t size) {
    auto& h = Hooks();
    if (h.Write) return h.Write(fd, data, size);
    return static_cast<long>(::write(fd, data, size));
}

int DoSync(int fd) {
    auto& h = Hooks();
    if (h.Sync) return h.Sync(fd);
    return ::fsync(fd);
}

int DoChmod(const std::string& path, unsigned mode) {
    auto& h = Hooks();
    if (h.Chmod) return h.Chmod(path, mode);
    return ::chmod(path.c_str(), static_cast<mode_t>(mode));
}

int DoChown(int fd, unsigned uid, unsigned gid) {
    auto& h = Hooks();
    if (h.Chown) return h.Chown(fd, uid, gid);
    return ::fchown(fd, static_cast<uid_t>(uid), static_cast<gid_t>(gid));
}

// A file without a name in folder (O_TMPFILE), where the file system and
// /proc allow giving it one later; -1 otherwise.
int DoOpenUnnamed(const std::string& folder) {
    auto& h = Hooks();
    if (h.OpenUnnamed) return h.OpenUnnamed(folder);
#if defined(O_TMPFILE)
    static const bool procFds = ::access("/proc/self/fd", X_OK) == 0;
    if (procFds) return ::open(folder.c_str(), O_TMPFILE | O_WRONLY | O_CLOEXEC, 0666);
#endif
    errno = EOPNOTSUPP;
    return -1;
}

int DoRename(const std::string& from, const std::string& to) {
    auto& h = Hooks();
    if (h.Rename) return h.Rename(from, to);
    return std::rename(from.c_str(), to.c_str());
}

// --- Temporary files a terminating signal removes ---------------------------

// A slot is free (0), being filled (1) or names a temporary file (2). The
// handler reads only slots in state 2, so it never sees half a name.
constexpr int kSlotCount = 64;
struct TTempSlot {
    std::atomic<int> State{0};
    char Path[PATH_MAX];
};
TTempSlot gTempSlots[kSlotCount];

extern "C" void RemoveTempFilesAndEnd(int sig) {
    const int savedErrno = errno;
    for (auto& slot : gTempSlots)
        if (slot.State.load() == 2) ::unlink(slot.Path);
    // SA_RESETHAND gave the signal its default action back: raised again, it
    // ends the process as it would have without this handler.
    ::raise(sig);
    errno = savedErrno;
}

// Only where the signal still has its default action: a program that handles
// a signal itself (the batch's Ctrl+C cancels) or ignores it keeps doing so.
void CatchTerminatingSignals() {
    static std::mutex m;
    const std::lock_guard<std::mutex> lock(m);
    for (const int sig : {SIGTERM, SIGHUP, SIGINT}) {
        struct sigaction old {};
        if (::sigaction(sig, nullptr, &old) != 0) continue;
        if ((old.sa_flags & SA_SIGINFO) != 0 || old.sa_handler != SIG_DFL) continue;
        struct sigaction sa {};
        sa.sa_handler = RemoveTempFilesAndEnd;
        sigemptyset(&sa.sa_mask);
        sa.sa_flags = SA_RESETHAND | SA_RESTART;
        ::sigaction(sig, &sa, nullptr);
    }
}

int RegisterTemp(const std::string& path) {
    if (path.size() >= PATH_MAX) return -1;
    for (int i = 0; i < kSlotCount; ++i) {
        int expected = 0;
        if (!gTempSlots[i].State.compare_exchange_strong(expected, 1)) continue;
        std::memcpy(gTempSlots[i].Path, path.c_str(), path.size() + 1);
        gTempSlots[i].State.store(2);
        return i;
    }
    return -1; // more saves at once than slots: this one is cleaned up later
}

void UnregisterTemp(int slot) {
    if (slot >= 0) gTempSlots[slot].State.store(0);
}

// --- Names of temporary files ------------------------------------------------

constexpr const char* kTempMark = ".lvtmp-";
constexpr std::size_t kSuffixLength = 8;
constexpr std::size_t kLongestName = 255;

// ".NAME.lvtmp-XXXXXXXX", NAME cut (at a character's start) so the whole name
// fits where the target's name fits.
std::string TempNamePrefix(const std::string& base) {
    const std::size_t room = kLongestName - 1 - std::strlen(kTempMark) - kSuffixLength;
    std::string name = base;
    if (name.size() > room) {
        std::size_t cut = room;
        while (cut > 0 && (static_cast<unsigned char>(name[cut]) & 0xC0) == 0x80)
            --cut;
        name.resize(cut);
    }
    return "." + name + kTempMark;
}

bool IsTempName(const char* name) {
    const std::size_t n = std::strlen(name);
    const std::size_t mark = std::strlen(kTempMark);
    if (n < 1 + mark + kSuffixLength || name[0] != '.') return false;
    const char* suffix = name + n - kSuffixLength;
    if (std::strncmp(suffix - mark, kTempMark, mark) != 0) return false;
    for (std::size_t i = 0; i < kSuffixLength; ++i)
        if (!std::isxdigit(static_cast<unsigned char>(suffix[i]))) return false;
    return true;
}

// Removes the temporary files in folder that no process holds locked: their
// save died before it could clean up. Once per folder and process.
void RemoveStaleTemps(const std::string& folder) {
    static std::mutex m;
    static std::set<std::string> done;
    {
        const std::lock_guard<std::mutex> lock(m);
        if (!done.insert(folder).second) return;
    }
    DIR* dir = ::opendir(folder.c_str());
    if (!dir) return;
    const int dirFd = ::dirfd(dir);
    while (const dirent* e = ::readdir(dir)) {
        if (!IsTempName(e->d_name)) continue;
        // Only regular files are opened: opening a device or a pipe may do
        // something by itself.
        struct stat seen {};
        if (::fstatat(dirFd, e->d_name, &seen, AT_SYMLINK_NOFOLLOW) != 0 || !S_ISREG(seen.st_mode))
            continue;
        const int flags = O_NOFOLLOW | O_CLOEXEC | O_NONBLOCK | O_NOCTTY;
        int fd = ::openat(dirFd, e->d_name, O_RDONLY | flags);
        if (fd < 0) fd = ::openat(dirFd, e->d_name, O_WRONLY | flags);
        if (fd < 0) continue;
        struct stat held {
        }, named{};
        if (::fstat(fd, &held) == 0 && S_ISREG(held.st_mode) &&
            ::flock(fd, LOCK_EX | LOCK_NB) == 0 &&
            ::fstatat(dirFd, e->d_name, &named, AT_SYMLINK_NOFOLLOW) == 0 &&
            named.st_dev == held.st_dev && named.st_ino == held.st_ino)
            ::unlinkat(dirFd, e->d_name, 0);
        ::close(fd);
    }
    ::closedir(dir);
}

// A fresh name for a temporary file beside the target.
std::string RandomTempPath(const std::string& folder, const std::string& base) {
    // Seeded once per thread: a batch saves hundreds of files in a row.
    thread_local std::mt19937 gen{std::random_device{}()};
    char suffix[16];
    std::snprintf(suffix, sizeof suffix, "%08x", static_cast<unsigned>(gen()));
    return folder + "/" + TempNamePrefix(base) + suffix;
}

// A fresh file next to the target, created with 0666 so the umask applies,
// and locked so no other save takes it for a leftover.
int CreateTemp(const std::string& folder, const std::string& base, std::string& tempPath) {
    for (int attempt = 0; attempt < 100; ++attempt) {
        tempPath = RandomTempPath(folder, base);
        const int fd = ::open(tempPath.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC, 0666);
        if (fd < 0) {
            if (errno == EEXIST) continue;
            return -1;
        }
        // Another process cleaning the folder may have taken it for a
        // leftover between open and lock: then it has no name any more.
        struct stat st {};
        if (::flock(fd, LOCK_EX) == 0 && ::fstat(fd, &st) == 0 && st.st_nlink > 0) return fd;
        ::close(fd);
    }
    errno = EEXIST;
    return -1;
}

// Gives the unnamed file behind fd a temporary name beside the target.
int NameTemp(int fd, const std::string& folder, const std::string& base, std::string& tempPath) {
    const std::string self = "/proc/self/fd/" + std::to_string(fd);
    for (int attempt = 0; attempt < 100; ++attempt) {
        tempPath = RandomTempPath(folder, base);
        if (::linkat(AT_FDCWD, self.c_str(), AT_FDCWD, tempPath.c_str(), AT_SYMLINK_FOLLOW) == 0)
            return 0;
        if (errno != EEXIST) return -1;
    }
    errno = EEXIST;
    return -1;
}

} // namespace

std::string SystemReason(int error, const std::string& language) {
    if (IsGerman(language)) {
        struct TGerman {
            int Error;
            const char* Text;
        };
        static constexpr TGerman german[] = {
            {EPERM, "Die Operation ist nicht erlaubt"},
            {ENOENT, "Datei oder Verzeichnis nicht gefunden"},
            {EIO, "Eingabe-/Ausgabefehler"},
            {EACCES, "Keine Berechtigung"},
            {EEXIST, "Die Datei existiert bereits"},
            {EXDEV, "Ungültiger Link über Gerätegrenzen hinweg"},
            {ENOTDIR, "Ist kein Verzeichnis"},
            {EISDIR, "Ist ein Verzeichnis"},
            {EFBIG, "Die Datei ist zu groß"},
            {ENOSPC, "Auf dem Gerät ist kein Speicherplatz mehr verfügbar"},
            {EROFS, "Dateisystem nur lesbar"},
            {ENAMETOOLONG, "Der Dateiname ist zu lang"},
            {EDQUOT, "Der zugewiesene Plattenplatz (Quota) ist überschritten"},
            {ENOMEM, "Nicht genügend Hauptspeicher verfügbar"},
            {EBADF, "Ungültiger Dateideskriptor"},
            {ELOOP, "Zu viele Ebenen aus symbolischen Links"},
            {EMFILE, "Zu viele offene Dateien"},
            {EPIPE, "Datenübergabe unterbrochen (broken pipe)"},
        };
        for (const auto& g : german)
            if (g.Error == error) return g.Text;
    }
#if defined(__GLIBC__)
    // The English text whatever the locale says.
    if (const char* text = ::strerrordesc_np(error)) return text;
    return "error " + std::to_string(error);
#else
    return std::strerror(error);
#endif
}

TSaveHooks SetSaveHooks(TSaveHooks hooks) {
    TSaveHooks old = std::move(Hooks());
    Hooks() = std::move(hooks);
    return old;
}

TPreparedSave& TPreparedSave::operator=(TPreparedSave&& o) noexcept {
    if (this != &o) {
        Abandon();
        Outcome_ = o.Outcome_;
        Target_ = std::move(o.Target_);
        Temp_ = std::move(o.Temp_);
        Folder_ = std::move(o.Folder_);
        Base_ = std::move(o.Base_);
        Fd_ = o.Fd_;
        Slot_ = o.Slot_;
        OldMode_ = o.OldMode_;
        ModeChanged_ = o.ModeChanged_;
        Ready_ = o.Ready_;
        o.Fd_ = -1;
        o.Slot_ = -1;
        o.ModeChanged_ = false;
        o.Ready_ = false;
    }
    return *this;
}

void TPreparedSave::Abandon() noexcept {
    if (Ready_ && !Temp_.empty())
        ::unlink(Temp_.c_str()); // an unnamed one goes with its descriptor
    UnregisterTemp(Slot_);
    if (Fd_ >= 0) ::close(Fd_);
    if (ModeChanged_) ::chmod(Target_.c_str(), static_cast<mode_t>(OldMode_));
    Fd_ = -1;
    Slot_ = -1;
    Ready_ = false;
    ModeChanged_ = false;
}

TPreparedSave TPreparedSave::Prepare(const std::string& targetIn, const AByte& image) {
    namespace fs = std::filesystem;
    TPreparedSave save;
    TSaveOutcome& out = save.Outcome_;
    const auto fail = [&](TSaveResult r, int error) {
        save.Abandon();
        out.Result = r;
        out.Error = error;
        return std::move(save);
    };

    // A link is followed, so the file it names is replaced and the link stays.
    std::string target = targetIn;
    std::error_code ec;
    if (fs::is_symlink(targetIn, ec)) {
        const fs::path real = fs::weakly_canonical(targetIn, ec);
        if (!ec) target = real.string();
    }
    save.Target_ = target;
    const fs::path tp(target);
    std::string folder = tp.parent_path().string();
    if (folder.empty()) folder = ".";
    const std::string base = tp.filename().string();
    if (base.size() > kLongestName) return fail(TSaveResult::CannotStart, ENAMETOOLONG);

    struct stat st {};
    const bool exists = ::stat(target.c_str(), &st) == 0;
    if (!exists && errno != ENOENT) return fail(TSaveResult::CannotStart, errno);
    if (exists && !S_ISREG(st.st_mode)) // a pipe or a device has no system error to tell
        return fail(TSaveResult::CannotStart, S_ISDIR(st.st_mode) ? EISDIR : 0);
    // A write-protected target is made writable, as saving over it asks for;
    // when that is not allowed the file stays as it is.
    if (exists && (st.st_mode & S_IWUSR) == 0) {
        if (DoChmod(target, (st.st_mode | S_IWUSR) & 07777) != 0)
            return fail(TSaveResult::ReadOnlyFailed, errno);
        save.ModeChanged_ = true;
        save.OldMode_ = st.st_mode & 07777;
    }
    // Renaming over a file needs only the folder's permission: a song the
    // user may not write is not replaced behind its owner's back.
    if (exists && ::faccessat(AT_FDCWD, target.c_str(), W_OK, AT_EACCESS) != 0)
        return fail(TSaveResult::NotPermitted, errno);

    RemoveStaleTemps(folder);
    // Written without a name where the file system allows: a save that is
    // killed leaves nothing behind. Elsewhere the file has its name from the
    // start, and a terminating signal removes it.
    save.Folder_ = folder;
    save.Base_ = base;
    save.Fd_ = DoOpenUnnamed(folder);
    if (save.Fd_ >= 0) {
        ::flock(save.Fd_, LOCK_EX);
    } else {
        CatchTerminatingSignals();
        save.Fd_ = CreateTemp(folder, base, save.Temp_);
        if (save.Fd_ < 0) return fail(TSaveResult::CannotStart, errno);
        save.Slot_ = RegisterTemp(save.Temp_);
    }
    save.Ready_ = true; // from here on the temporary file exists
    const int fd = save.Fd_;

    // The new file takes over the old one's permissions (minus write
    // protection), owner and group; a file that would change hands is not
    // written.
    if (exists) {
        if (DoChown(fd, st.st_uid, st.st_gid) != 0) {
            const int error = errno;
            struct stat now {};
            if (::fstat(fd, &now) != 0 || now.st_uid != st.st_uid || now.st_gid != st.st_gid)
                return fail(TSaveResult::OwnerNotKept, error);
        }
        // After the owner: changing it may clear the set-id bits.
        ::fchmod(fd, (st.st_mode | S_IWUSR) & 07777);
    }

    const std::uint8_t* p = image.data();
    std::size_t left = image.size();
    while (left > 0) {
        const long r = DoWrite(fd, p, left);
        if (r < 0 && errno == EINTR) continue;
        if (r == 0) return fail(TSaveResult::ShortWrite, ENOSPC);
        if (r < 0 && (errno == ENOSPC || errno == EFBIG || errno == EDQUOT))
            return fail(TSaveResult::ShortWrite, errno);
        if (r < 0) return fail(TSaveResult::WriteError, errno);
        out.Written += static_cast<std::size_t>(r);
        p += r;
        left -= static_cast<std::size_t>(r);
    }
    if (DoSync(fd) != 0) return fail(TSaveResult::WriteError, errno);
    out.Result = TSaveResult::Stored;
    return save;
}

TSaveOutcome TPreparedSave::Commit() {
    if (!Ready_) return Outcome_;
    // An unnamed file gets its name now, for the moment until the rename.
    if (Temp_.empty()) {
        CatchTerminatingSignals();
        if (NameTemp(Fd_, Folder_, Base_, Temp_) != 0) {
            const int error = errno;
            Temp_.clear();
            Abandon();
            Outcome_.Result = TSaveResult::WriteError;
            Outcome_.Error = error;
            return Outcome_;
        }
        Slot_ = RegisterTemp(Temp_);
    }
    // The folder entry is not flushed: after a crash the folder names either
    // the old file or the complete new one, and both are whole songs. The
    // lock is held until the new file has its place.
    if (DoRename(Temp_, Target_) != 0) {
        const int error = errno;
        Abandon();
        Outcome_.Result = TSaveResult::WriteError;
        Outcome_.Error = error;
        return Outcome_;
    }
    Ready_ = false;
    ModeChanged_ = false; // the new file has the old permissions, writable
    UnregisterTemp(Slot_);
    Slot_ = -1;
    // Flushed before and already in the target's place: closing cannot lose
    // anything any more.
    ::close(Fd_);
    Fd_ = -1;
    return Outcome_;
}

namespace {

// Into a pipe or a device (/dev/stdout, a FIFO): there is no old file to
// keep, so the bytes go straight in.
TSaveOutcome WriteStraight(const std::string& target, const AByte& image) {
    TSaveOutcome out;
    const int fd = ::open(target.c_str(), O_WRONLY | O_CLOEXEC | O_NOCTTY);
    if (fd < 0) return {TSaveResult::CannotStart, 0, errno};
    const std::uint8_t* p = image.data();
    std::size_t left = image.size();
    while (left > 0 && out.Result == TSaveResult::Stored) {
        const long r = DoWrite(fd, p, left);
        if (r < 0 && errno == EINTR) continue;
        if (r <= 0) {
            const int error = r == 0 ? ENOSPC : errno;
            out.Result = error == ENOSPC || error == EFBIG || error == EDQUOT
                             ? TSaveResult::ShortWrite
                             : TSaveResult::WriteError;
            out.Error = error;
            break;
        }
        out.Written += static_cast<std::size_t>(r);
        p += r;
        left -= static_cast<std::size_t>(r);
    }
    if (::close(fd) != 0 && out.Result == TSaveResult::Stored && errno != EINTR)
        out = {TSaveResult::WriteError, out.Written, errno};
    return out;
}

} // namespace

TSaveOutcome StoreFileImage(const std::string& target, const AByte& image) {
    struct stat st {};
    if (::stat(target.c_str(), &st) == 0 && !S_ISREG(st.st_mode) && !S_ISDIR(st.st_mode))
        return WriteStraight(target, image);
    return TPreparedSave::Prepare(target, image).Commit();
}

bool SaveFileImage(TSong& song, TSongContext& ctx, const std::string& target, const AByte& image,
                   TWriterKind kind) {
    return ReportSaveOutcome(song, ctx, target, StoreFileImage(target, image), image.size(), kind);
}

bool ReportSaveOutcome(const TSong& song, TSongContext& ctx, const std::string& target,
                       const TSaveOutcome& o, std::size_t imageSize, TWriterKind kind) {
    if (o.Result == TSaveResult::Stored) return true;

    const bool f0 = kind == TWriterKind::Format0;
    const bool asIs = kind == TWriterKind::Format1AsIs;
    const TMessage* m = nullptr;
    switch (o.Result) {
    case TSaveResult::ReadOnlyFailed:
        m = asIs ? &msg::ReadOnly1AsIs : &msg::ReadOnly0;
        break;
    case TSaveResult::CannotStart:
        m = f0 ? &msg::CannotStart0 : &msg::CannotStart1;
        break;
    case TSaveResult::ShortWrite:
        m = f0 ? &msg::ShortWrite0 : asIs ? &msg::ShortWrite1AsIs : &msg::ShortWrite1Split;
        break;
    case TSaveResult::WriteError:
        m = f0 ? &msg::WriteError0 : &msg::WriteError1;
        break;
    case TSaveResult::NotPermitted:
        m = &msg::NotPermitted;
        break;
    case TSaveResult::OwnerNotKept:
        m = &msg::OwnerNotKept;
        break;
    case TSaveResult::Stored:
        break;
    }
    std::string text = msg::Fill(Tr(song.Language, *m), "name", target);
    text = msg::Fill(text, "written", std::to_string(o.Written));
    text = msg::Fill(text, "size", std::to_string(imageSize));
    if (o.Error != 0) text += "\r" + SystemReason(o.Error, song.Language);
    ctx.UserDialogs().Message(text, Tr(song.Language, msg::WriterCaption));
    return false;
}

} // namespace lv
