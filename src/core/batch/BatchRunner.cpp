#include "batch/BatchRunner.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cctype>
#include <cerrno>
#include <condition_variable>
#include <cstring>
#include <deque>
#include <exception>
#include <filesystem>
#include <fstream>
#include <future>
#include <iterator>
#include <map>
#include <memory>
#include <mutex>
#include <optional>
#include <thread>

#include "session/OpenSong.h"
#include "text/MessagesBatch.h"
#include "text/MessagesWriter.h"
#include "writer/SafeSave.h"
#include "writer/Writer.h"

namespace lv {

namespace {

// Karaoke libraries name most of their Standard MIDI Files ".kar".
bool HasMidiExtension(const std::string& name) {
    if (name.size() < 4) return false;
    std::string ext = name.substr(name.size() - 4);
    std::transform(ext.begin(), ext.end(), ext.begin(),
                   [](unsigned char c) { return static_cast<char>(std::tolower(c)); });
    return ext == ".mid" || ext == ".kar";
}

template <class F, class... A> void Call(const F& f, A&&... a) {
    if (f) f(std::forward<A>(a)...);
}

// Sets a value for as long as it lives and puts the old one back however the
// run ends.
template <typename T> class THold {
  public:
    THold(T& place, T value) : Place(place), Saved(place) { Place = value; }
    ~THold() { Place = Saved; }
    THold(const THold&) = delete;
    THold& operator=(const THold&) = delete;

  private:
    T& Place;
    T Saved;
};

// Whether the regular file at path holds exactly image. Opened without
// waiting, so a FIFO put in its place cannot hold the run.
bool SameAsFile(const std::string& path, const AByte& image) {
    const int fd = ::open(path.c_str(), O_RDONLY | O_CLOEXEC | O_NONBLOCK);
    if (fd < 0) return false;
    struct stat st {};
    bool same = ::fstat(fd, &st) == 0 && S_ISREG(st.st_mode) &&
                static_cast<std::uint64_t>(st.st_size) == image.size();
    std::size_t at = 0;
    char buffer[1 << 16];
    while (same && at < image.size()) {
        const ssize_t n = ::read(fd, buffer, std::min(sizeof buffer, image.size() - at));
        if (n < 0 && errno == EINTR) continue;
        if (n <= 0) {
            same = false;
            break;
        }
        same = std::memcmp(buffer, image.data() + at, static_cast<std::size_t>(n)) == 0;
        at += static_cast<std::size_t>(n);
    }
    ::close(fd);
    return same;
}

// What became of a song handed to the writing threads.
struct TWritten {
    std::string BuildError; // empty: the image was built
    std::size_t Size = 0;   // bytes of the image
    bool Unchanged = false; // the file already holds the image: nothing to store
    TPreparedSave Save;     // flushed into the temporary file, or why not
};

// Builds file images and writes and flushes them into their temporary files
// on a few threads of their own, so that several flushes overlap and the next
// song is opened meanwhile. Replacing the targets is left to the caller, in
// its order.
class TWritingPool {
  public:
    explicit TWritingPool(int threads) {
        for (int k = 0; k < threads; ++k)
            Threads.emplace_back([this] { Loop(); });
    }
    ~TWritingPool() {
        {
            std::lock_guard lock(Mutex);
            Quit = true;
        }
        Changed.notify_all();
        for (auto& t : Threads)
            t.join();
    }
    TWritingPool(const TWritingPool&) = delete;
    TWritingPool& operator=(const TWritingPool&) = delete;

    // The song is the pool's until the result has been waited for; it comes
    // back freed. A dry run builds and compares the image but stores nothing.
    std::future<TWritten> Write(TSong& song, std::string target, bool format1, bool dryRun) {
        TJob job{&song, std::move(target), format1, dryRun, {}};
        auto done = job.Done.get_future();
        {
            std::lock_guard lock(Mutex);
            Jobs.push_back(std::move(job));
        }
        Changed.notify_one();
        return done;
    }

  private:
    struct TJob {
        TSong* Song;
        std::string Target;
        bool Format1;
        bool DryRun;
        std::promise<TWritten> Done;
    };
    static TWritten Run(const TJob& job) {
        TWritten w;
        AByte image;
        try {
            image = job.Format1 ? BuildFormat1Image(*job.Song)
                                : BuildFormat0Image(*job.Song, job.Target);
        } catch (const std::exception& e) {
            w.BuildError = e.what();
        } catch (...) {
            w.BuildError = "unknown error";
        }
        if (!w.BuildError.empty()) return w;
        w.Size = image.size();
        // A song that would come out as it is stays untouched: no new file,
        // no new time stamp, nothing for a backup to copy again.
        w.Unchanged = SameAsFile(job.Target, image);
        if (w.Unchanged || job.DryRun) return w;
        w.Save = TPreparedSave::Prepare(job.Target, image);
        return w;
    }
    // Written, the song's lists go here rather than on the opening thread.
    static TWritten RunAndFree(const TJob& job) {
        TWritten w = Run(job);
        FreeSong(*job.Song);
        return w;
    }
    void Loop() {
        std::unique_lock lock(Mutex);
        for (;;) {
            Changed.wait(lock, [&] { return Quit || !Jobs.empty(); });
            if (Jobs.empty()) return;
            TJob job = std::move(Jobs.front());
            Jobs.pop_front();
            lock.unlock();
            try {
                job.Done.set_value(RunAndFree(job));
            } catch (...) {
                job.Done.set_exception(std::current_exception());
            }
            job = {};
            lock.lock();
        }
    }

    std::mutex Mutex;
    std::condition_variable Changed;
    std::deque<TJob> Jobs;
    bool Quit = false;
    std::vector<std::thread> Threads; // last: start once the members above exist
};

// While the song before is still being stored, the next one is opened with
// these dialogs: anything it says or asks first finishes the song before, so
// the user hears of the files in their order.
// Settle says whether the file still runs; a file stopped by a cancel before
// it started says nothing, and its questions are answered No.
class TSettleFirst : public TUserDialogs {
  public:
    TSettleFirst(TUserDialogs& inner, std::function<bool()> settle)
        : Inner(inner), Settle(std::move(settle)) {}
    void Message(const std::string& text, const std::string& caption) override {
        if (Settle()) Inner.Message(text, caption);
    }
    bool AskYesNo(const std::string& text, const std::string& caption) override {
        return Settle() && Inner.AskYesNo(text, caption);
    }

  private:
    TUserDialogs& Inner;
    std::function<bool()> Settle;
};

bool SameFile(const std::string& a, const std::string& b) {
    std::error_code ec;
    return a == b || (std::filesystem::equivalent(a, b, ec) && !ec);
}

// Records the last message shown while passing every message and question on.
class TRecordingDialogs : public TUserDialogs {
  public:
    explicit TRecordingDialogs(TUserDialogs& inner) : Inner(inner) {}
    void Message(const std::string& text, const std::string& caption) override {
        Last = text;
        Inner.Message(text, caption);
    }
    bool AskYesNo(const std::string& text, const std::string& caption) override {
        return Inner.AskYesNo(text, caption);
    }
    std::string Last;

  private:
    TUserDialogs& Inner;
};

} // namespace

const char* BatchResultName(TBatchFileResult result) {
    switch (result) {
    case TBatchFileResult::Written:
        return "written";
    case TBatchFileResult::Unchanged:
        return "unchanged";
    case TBatchFileResult::WouldWrite:
        return "would-write";
    case TBatchFileResult::HasLyrics:
        return "lyrics";
    case TBatchFileResult::NoLyrics:
        return "no-lyrics";
    case TBatchFileResult::Skipped:
        return "skipped";
    case TBatchFileResult::Failed:
        return "failed";
    }
    return "failed";
}

std::vector<std::string> TBatchRunner::CollectFiles(const std::string& mainFolder,
                                                    const TBatchCallbacks& cb,
                                                    const std::string& language) {
    return Collect(mainFolder, cb, language).Files;
}

TCollectedFiles TBatchRunner::Collect(const std::string& mainFolder, const TBatchCallbacks& cb,
                                      const std::string& language) {
    namespace fs = std::filesystem;
    TCollectedFiles out;
    // Every file taken, by device and inode: a second name of one is skipped.
    std::map<std::pair<dev_t, ino_t>, std::string> taken;
    std::deque<std::string> folders{mainFolder};
    while (!folders.empty()) {
        const std::string shown = folders.front();
        std::string folder = shown;
        folders.pop_front();
        if (folder.empty() || folder.back() != '/') folder += '/';
        Call(cb.Caption, msg::Fill(Tr(language, msg::BatchReadingFolder), "folder", folder));

        std::vector<std::string> subfolders;
        std::vector<std::string> files;
        std::vector<TBatchFileReport> skipped;
        const auto skip = [&](const std::string& name, std::string why) {
            skipped.push_back({folder + name, TBatchFileResult::Skipped, std::move(why)});
        };
        std::error_code ec;
        for (fs::directory_iterator it(folder, ec), end; !ec && it != end; it.increment(ec)) {
            const std::string name = it->path().filename().string();
            std::error_code typeEc;
            const fs::file_status status = it->symlink_status(typeEc);
            if (fs::is_symlink(status)) {
                // Links are never followed: one may lead out of the folder or
                // in a circle, and what one leads to inside the folder is met
                // under its own name anyway.
                std::error_code targetEc;
                if (HasMidiExtension(name) || fs::is_directory(fs::status(it->path(), targetEc)))
                    skip(name, Tr(language, msg::BatchLinkNotFollowed));
            } else if (fs::is_directory(status)) {
                subfolders.push_back(name);
            } else if (HasMidiExtension(name)) {
                // A FIFO would hold the run for ever, a device is no song.
                if (fs::is_regular_file(status))
                    files.push_back(name);
                else
                    skip(name, Tr(language, msg::BatchNotRegular));
            }
        }
        if (ec) {
            // Nothing of it, or only a part, could be listed: the run must say so.
            out.Unreadable.push_back(
                {shown, TBatchFileResult::Failed,
                 msg::Fill(Tr(language, msg::BatchFolderUnreadable), "reason", ec.message())});
            Call(cb.FileResult, out.Unreadable.back());
        }
        std::sort(subfolders.begin(), subfolders.end());
        std::sort(files.begin(), files.end());
        // Hard links: the first name in the order of the run is the one used.
        std::vector<std::string> kept;
        for (const auto& f : files) {
            struct stat st {};
            if (::lstat((folder + f).c_str(), &st) == 0) {
                const auto [at, isNew] =
                    taken.emplace(std::make_pair(st.st_dev, st.st_ino), folder + f);
                if (!isNew) {
                    skip(f, msg::Fill(Tr(language, msg::BatchSameFile), "name", at->second));
                    continue;
                }
            }
            kept.push_back(f);
        }
        std::sort(skipped.begin(), skipped.end(),
                  [](const auto& a, const auto& b) { return a.Path < b.Path; });
        for (const auto& s : skipped) {
            out.Skipped.push_back(s);
            Call(cb.FileResult, s);
        }
        Call(cb.Range, static_cast<int>(subfolders.size() + kept.size()));
        int pos = 0;
        for (const auto& s : subfolders) {
            folders.push_back(folder + s);
            Call(cb.Position, ++pos);
            Call(cb.ProcessMessages);
        }
        // The folder keeps its case: on this system paths are case-sensitive.
        for (const auto& f : kept) {
            out.Files.push_back(folder + f);
            Call(cb.Position, ++pos);
            Call(cb.ProcessMessages);
        }
    }
    return out;
}

std::string TBatchRunner::CensusName(const std::string& name) {
    std::string out;
    out.reserve(name.size());
    for (const char c : name) {
        if (c == '\\')
            out += "\\\\";
        else if (c == '\n')
            out += "\\n";
        else if (c == '\r')
            out += "\\r";
        else
            out += c;
    }
    return out;
}

std::optional<std::vector<std::pair<std::string, bool>>>
TBatchRunner::ReadCensusList(const std::string& bytes) {
    std::vector<std::pair<std::string, bool>> entries;
    std::size_t from = 0;
    while (from < bytes.size()) {
        std::size_t end = bytes.find('\n', from);
        if (end == std::string::npos) end = bytes.size();
        std::size_t stop = end;
        if (stop > from && bytes[stop - 1] == '\r') --stop;
        const std::size_t length = stop - from;
        if (length < 2 || bytes[stop - 2] != '\t' ||
            (bytes[stop - 1] != 'y' && bytes[stop - 1] != 'n'))
            return std::nullopt;
        std::string name;
        for (std::size_t k = from; k < stop - 2; ++k) {
            const char c = bytes[k];
            const char next = k + 1 < stop - 2 ? bytes[k + 1] : '\0';
            if (c == '\\' && (next == 'n' || next == 'r' || next == '\\')) {
                name += next == 'n' ? '\n' : next == 'r' ? '\r' : '\\';
                ++k;
            } else {
                name += c; // a lone backslash of a list written before names were escaped
            }
        }
        entries.emplace_back(std::move(name), bytes[stop - 1] == 'y');
        from = end + 1;
    }
    return entries;
}

bool TBatchRunner::IsCensusList(const std::string& bytes) {
    return ReadCensusList(bytes).has_value();
}

namespace {

std::string CensusPath(const std::string& mainFolder) {
    std::string target = mainFolder;
    if (target.back() != '/') target += '/';
    return target + kCensusFileName;
}

// A "Lyrics.txt" that holds something else than a census list.
bool HoldsForeignFile(const std::string& path) {
    namespace fs = std::filesystem;
    std::error_code ec;
    if (!fs::exists(fs::symlink_status(path, ec)) || ec) return false;
    std::ifstream in(path, std::ios::binary);
    if (!in) return true;
    std::string bytes;
    try {
        bytes.assign(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
    } catch (const std::exception&) {
        return true; // unreadable (a folder of that name): not ours to replace
    }
    return in.bad() || !TBatchRunner::IsCensusList(bytes);
}

} // namespace

std::string BatchReport(const std::string& language, const TBatchResult& result) {
    if (result.Cancelled) return Tr(language, msg::BatchCancelled);
    const std::string files = std::to_string(result.Found);
    std::string text;
    if (result.Found == 0)
        text = Tr(language, msg::BatchNoFiles);
    else if (result.Errors > 0)
        text = msg::Fill(msg::Fill(Tr(language, msg::BatchFailed), "files", files), "errors",
                         std::to_string(result.Errors));
    else if (!result.Failed.empty()) // a folder or the census list, not a song
        text = msg::Fill(Tr(language, msg::BatchTerminated), "files", files);
    else
        text = msg::Fill(Tr(language, msg::BatchSucceeded), "files", files);
    const auto line = [&](int count, const TMessage& m, const char* key) {
        if (count > 0) text += "\r\n" + msg::Fill(Tr(language, m), key, std::to_string(count));
    };
    line(result.Unchanged, msg::BatchUnchanged, "unchanged");
    if (result.DryRun)
        text += "\r\n" + msg::Fill(Tr(language, msg::BatchDryRun), "changed",
                                   std::to_string(result.WouldWrite));
    line(result.Skipped, msg::BatchSkipped, "skipped");
    line(result.UnreadableFolders, msg::BatchFoldersUnread, "folders");
    return text;
}

TBatchResult TBatchRunner::Run(TBatchMode mode, const std::string& mainFolder,
                               const TBatchCallbacks& cb, bool showReport) {
    TBatchResult result;
    if (mainFolder.empty()) return result;
    TUserDialogs& dialogs = Context.UserDialogs();
    if (Song.Config.InsertController32 &&
        dialogs.AskYesNo(Tr(Song.Language, msg::BatchController32Question), kAppTitle))
        return result;
    if (mode == TBatchMode::Search && ForeignCensusFile != TForeignCensusFile::Overwrite) {
        // The census writes its list over "Lyrics.txt"; one of the user's own
        // is not replaced unasked.
        const std::string target = CensusPath(mainFolder);
        if (HoldsForeignFile(target)) {
            const bool replace =
                ForeignCensusFile == TForeignCensusFile::Ask &&
                dialogs.AskYesNo(
                    msg::Fill(Tr(Song.Language, msg::BatchCensusForeignQuestion), "name", target),
                    kAppTitle);
            if (!replace) {
                dialogs.Message(
                    msg::Fill(Tr(Song.Language, msg::BatchCensusForeignKept), "name", target),
                    kAppTitle);
                return result;
            }
        }
    }
    result.Ran = true;
    result.DryRun = DryRun;

    THold<bool> batchMode(Context.BatchMode, true);
    Call(cb.CancelEnabled, false);
    const TCollectedFiles collected = Collect(mainFolder, cb, Song.Language);
    const std::vector<std::string>& files = collected.Files;
    result.Found = static_cast<int>(files.size());
    result.Skipped = static_cast<int>(collected.Skipped.size());
    result.UnreadableFolders = static_cast<int>(collected.Unreadable.size());
    for (const auto& folder : collected.Unreadable)
        result.Failed.push_back(folder.Path);

    Call(cb.CancelEnabled, true);
    CancelFlag = false;
    BusyFlag = true;
    const TMessage& caption = mode == TBatchMode::ConvertToF0   ? msg::BatchConvertingF0
                              : mode == TBatchMode::ConvertToF1 ? msg::BatchConvertingF1
                                                                : msg::BatchSaving;
    Call(cb.Caption, Tr(Song.Language, caption));
    Call(cb.Range, result.Found);
    {
        // The playback speed stays at 100 % while files are written, so no
        // file gets a changed tempo.
        THold<std::uint8_t> speed(Song.Config.PlaybackSpeed, 0);
        // Writing modes hand each opened song to other threads, which build
        // its image and flush it into its temporary file, a few songs at a
        // time, while the next songs are opened; the targets are replaced in
        // file order. The opened song is swapped into one of a few spare
        // models with the run's settings, which take turns. What the user
        // sees keeps the order of the files: one file is started at a time,
        // and a file not yet started when a cancel comes is never written.
        const bool writes = mode != TBatchMode::Search;
        constexpr std::size_t kWriting = 2;
        std::vector<std::unique_ptr<TSong>> spare;
        struct TWriting {
            int Index = 0;
            std::string Path;
            TWriterKind Kind = TWriterKind::Format0;
            std::unique_ptr<TSong> Model; // the opened song, until it is written
            std::future<TWritten> Written;
        };
        std::deque<TWriting> writing; // oldest first; only the front may have started
        // Declared after the songs it reads: it ends, finishing its jobs, first.
        std::optional<TWritingPool> pool;
        // A spare model with the run's settings; a new one if none is left.
        const auto takeModel = [&] {
            if (spare.empty()) {
                spare.push_back(std::make_unique<TSong>());
                spare.back()->Config = Song.Config;
                spare.back()->Language = Song.Language;
            }
            std::unique_ptr<TSong> model = std::move(spare.back());
            spare.pop_back();
            return model;
        };
        if (writes) pool.emplace(static_cast<int>(kWriting));
        int startedIndex = -1; // the file the user has seen start last
        bool stopped = false;  // a cancel came before a file started
        TUserDialogs& userDialogs = dialogs;

        // A file's end: counted, told to FileDone and then to FileResult.
        const auto fileDone = [&](int i, const std::string& path, TBatchFileResult outcome,
                                  const std::string& message,
                                  const std::string& error = std::string()) {
            const bool ok = outcome != TBatchFileResult::Failed;
            if (!ok) {
                ++result.Errors;
                result.Failed.push_back(path);
                Call(cb.StopPlayback);
            }
            if (outcome == TBatchFileResult::Unchanged) ++result.Unchanged;
            if (outcome == TBatchFileResult::WouldWrite) ++result.WouldWrite;
            if (outcome == TBatchFileResult::Skipped) ++result.Skipped;
            Call(cb.FileDone, i, path, ok, ok ? std::string() : error.empty() ? message : error);
            Call(cb.FileResult, TBatchFileReport{path, outcome, message});
        };
        // Starts file i for the user; a cancel before that stops the run.
        const auto start = [&](int i, const std::string& path, bool mayStop) {
            if (startedIndex >= i) return true;
            if (mayStop && CancelFlag) {
                stopped = true;
                return false;
            }
            startedIndex = i;
            Call(cb.Position, i);
            Call(cb.FileStarted, i, path);
            return true;
        };
        // Finishes the oldest file being written: started, replaced, reported.
        const auto finishOldest = [&] {
            TWriting w = std::move(writing.front());
            writing.pop_front();
            TWritten written;
            try {
                written = w.Written.get();
            } catch (const std::exception& e) {
                written.BuildError = e.what(); // nothing was left to replace the target
            } catch (...) {
                written.BuildError = "unknown error";
            }
            spare.push_back(std::move(w.Model));
            if (stopped || !start(w.Index, w.Path, true)) return; // the save is abandoned
            if (!written.BuildError.empty()) {
                fileDone(w.Index, w.Path, TBatchFileResult::Failed, written.BuildError);
                return;
            }
            if (written.Unchanged) {
                fileDone(w.Index, w.Path, TBatchFileResult::Unchanged, "");
                return;
            }
            if (DryRun) {
                fileDone(w.Index, w.Path, TBatchFileResult::WouldWrite, "");
                return;
            }
            const TSaveOutcome outcome = written.Save.Commit();
            TRecordingDialogs recording(userDialogs);
            THold<TUserDialogs*> hold(Context.Dialogs, &recording);
            const bool ok = ReportSaveOutcome(Song, Context, w.Path, outcome, written.Size, w.Kind);
            if (ok)
                fileDone(w.Index, w.Path, TBatchFileResult::Written, "");
            else
                fileDone(w.Index, w.Path, TBatchFileResult::Failed,
                         recording.Last.empty() ? "not stored" : recording.Last, "not stored");
        };
        const auto finishAll = [&] {
            while (!writing.empty())
                finishOldest();
        };

        for (int i = 0; i < result.Found && !CancelFlag && !stopped; ++i) {
            const std::string& path = files[static_cast<std::size_t>(i)];
            // The same file again (a link to it): its earlier writing ends first.
            for (const auto& w : writing)
                if (SameFile(w.Path, path)) {
                    finishAll();
                    break;
                }
            if (stopped) break;
            if (writing.empty()) start(i, path, false);
            // Whatever this file has to say or ask comes after the files before it.
            const auto speakInOrder = [&] {
                finishAll();
                return !stopped && start(i, path, false);
            };
            TBatchFileResult outcome = TBatchFileResult::Written;
            std::string error;
            bool handedOn = false;
            // It was a regular file when the folder was read; should it be
            // something else now, opening it could wait for ever.
            struct stat st {};
            if (::lstat(path.c_str(), &st) == 0 && !S_ISREG(st.st_mode)) {
                finishAll();
                if (!start(i, path, true)) break;
                fileDone(i, path, TBatchFileResult::Skipped,
                         Tr(Song.Language, S_ISLNK(st.st_mode) ? msg::BatchLinkNotFollowed
                                                               : msg::BatchNotRegular));
                continue;
            }
            try {
                TSettleFirst settleFirst(userDialogs, speakInOrder);
                THold<TUserDialogs*> hold(Context.Dialogs, &settleFirst);
                OpenSong(Song, Context, path);
                Call(cb.ProcessMessages);
                if (mode == TBatchMode::Search) {
                    std::string name = std::filesystem::path(path).filename().string();
                    name.resize(name.size() >= 4 ? name.size() - 4 : 0);
                    const bool lyrics = Song.SyllableCursor >= 5;
                    SearchResults.push_back(CensusName(name) + "\t" + (lyrics ? "y" : "n"));
                    outcome = lyrics ? TBatchFileResult::HasLyrics : TBatchFileResult::NoLyrics;
                } else {
                    const bool format1 = mode == TBatchMode::ConvertToF1 ||
                                         (mode == TBatchMode::Update && Song.SourceFormat == 1);
                    const TWriterKind kind = !format1                 ? TWriterKind::Format0
                                             : Song.SourceFormat == 1 ? TWriterKind::Format1AsIs
                                                                      : TWriterKind::Format1Split;
                    if (writing.size() >= kWriting) finishOldest();
                    if (!stopped) {
                        TWriting w{i, path, kind, takeModel(), {}};
                        std::swap(Song, *w.Model);
                        w.Written = pool->Write(*w.Model, path, format1, DryRun);
                        writing.push_back(std::move(w));
                        handedOn = true;
                    }
                }
            } catch (const std::exception& e) {
                outcome = TBatchFileResult::Failed;
                error = e.what();
            } catch (...) {
                outcome = TBatchFileResult::Failed;
                error = "unknown error";
            }
            if (handedOn || stopped) continue;
            // Not written (a census, a skipped entry or a failure): it is done
            // once the files before it are.
            finishAll();
            if (!start(i, path, true)) break;
            fileDone(i, path, outcome, error);
        }
        if (stopped) {
            for (auto& w : writing)
                w.Written.wait();
            writing.clear(); // the prepared saves are abandoned: their temporary files go
        }
        finishAll();
    }
    result.Cancelled = CancelFlag;

    // Nothing found, nothing to list: no empty census over an older one.
    if (mode == TBatchMode::Search && result.Found > 0) {
        std::string text;
        for (const auto& line : SearchResults)
            text += line + "\r\n";
        const std::string target = CensusPath(mainFolder);
        const AByte image(text.begin(), text.end());
        TBatchFileReport list{target, TBatchFileResult::Written, ""};
        if (SameAsFile(target, image)) {
            list.Result = TBatchFileResult::Unchanged;
            ++result.Unchanged;
        } else if (DryRun) {
            list.Result = TBatchFileResult::WouldWrite;
            ++result.WouldWrite;
        } else if (const TSaveOutcome o = StoreFileImage(target, image);
                   o.Result != TSaveResult::Stored) {
            list.Result = TBatchFileResult::Failed;
            list.Message =
                msg::Fill(Tr(Song.Language, msg::BatchCensusWriteError), "name", target) +
                (o.Error != 0 ? "\r" + SystemReason(o.Error, Song.Language) : "");
            result.Failed.push_back(target);
            dialogs.Message(list.Message, kAppTitle);
        }
        Call(cb.FileResult, list);
    }
    BusyFlag = false;
    if (Song.SongLoaded) FreeSong(Song);
    Call(cb.Caption, std::string());

    result.Report = BatchReport(Song.Language, result);
    if (showReport) dialogs.Message(result.Report, kAppTitle);
    return result;
}

} // namespace lv
