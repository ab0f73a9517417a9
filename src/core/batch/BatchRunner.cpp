#include "batch/BatchRunner.h"

#include <algorithm>
#include <cctype>
#include <deque>
#include <exception>
#include <filesystem>
#include <fstream>
#include <iterator>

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

// Keeps the playback speed at 100 % while files are written, so no file gets
// a changed tempo, and puts the user's setting back however the run ends.
struct TSpeedHold {
    explicit TSpeedHold(TSong& s) : Song(s), Saved(s.Config.PlaybackSpeed) {
        Song.Config.PlaybackSpeed = 0;
    }
    ~TSpeedHold() { Song.Config.PlaybackSpeed = Saved; }
    TSong& Song;
    std::uint8_t Saved;
};

struct TFlagHold {
    TFlagHold(bool& f, bool value) : Flag(f), Saved(f) { Flag = value; }
    ~TFlagHold() { Flag = Saved; }
    bool& Flag;
    bool Saved;
};

} // namespace

std::vector<std::string> TBatchRunner::CollectFiles(const std::string& mainFolder,
                                                    const TBatchCallbacks& cb,
                                                    const std::string& language) {
    namespace fs = std::filesystem;
    std::vector<std::string> found;
    std::deque<std::string> folders{mainFolder};
    while (!folders.empty()) {
        std::string folder = folders.front();
        folders.pop_front();
        if (folder.empty() || folder.back() != '/') folder += '/';
        Call(cb.Caption, msg::Fill(Tr(language, msg::BatchReadingFolder), "folder", folder));

        std::vector<std::string> subfolders;
        std::vector<std::string> files;
        std::error_code ec;
        for (fs::directory_iterator it(folder, ec), end; !ec && it != end; it.increment(ec)) {
            const std::string name = it->path().filename().string();
            std::error_code typeEc;
            if (it->is_directory(typeEc)) {
                // Links to folders are not followed: they could lead in a circle.
                if (!it->is_symlink(typeEc)) subfolders.push_back(name);
            } else if (HasMidiExtension(name)) {
                files.push_back(name);
            }
        }
        std::sort(subfolders.begin(), subfolders.end());
        std::sort(files.begin(), files.end());
        Call(cb.Range, static_cast<int>(subfolders.size() + files.size()));
        int pos = 0;
        for (const auto& s : subfolders) {
            folders.push_back(folder + s);
            Call(cb.Position, ++pos);
            Call(cb.ProcessMessages);
        }
        // The folder keeps its case: on this system paths are case-sensitive.
        for (const auto& f : files) {
            found.push_back(folder + f);
            Call(cb.Position, ++pos);
            Call(cb.ProcessMessages);
        }
    }
    return found;
}

bool TBatchRunner::IsCensusList(const std::string& bytes) {
    std::size_t from = 0;
    while (from < bytes.size()) {
        std::size_t end = bytes.find('\n', from);
        if (end == std::string::npos) end = bytes.size();
        std::size_t stop = end;
        if (stop > from && bytes[stop - 1] == '\r') --stop;
        const std::size_t length = stop - from;
        if (length < 2 || bytes[stop - 2] != '\t' ||
            (bytes[stop - 1] != 'y' && bytes[stop - 1] != 'n'))
            return false;
        from = end + 1;
    }
    return true;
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
    const std::string bytes((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
    return in.bad() || !TBatchRunner::IsCensusList(bytes);
}

} // namespace

std::string BatchReport(const std::string& language, const TBatchResult& result) {
    if (result.Cancelled) return Tr(language, msg::BatchCancelled);
    if (result.Found == 0) return Tr(language, msg::BatchNoFiles);
    const std::string files = std::to_string(result.Found);
    if (result.Errors == 0) return msg::Fill(Tr(language, msg::BatchSucceeded), "files", files);
    return msg::Fill(msg::Fill(Tr(language, msg::BatchFailed), "files", files), "errors",
                     std::to_string(result.Errors));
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

    TFlagHold batchMode(Context.BatchMode, true);
    Call(cb.CancelEnabled, false);
    const std::vector<std::string> files = CollectFiles(mainFolder, cb, Song.Language);
    result.Found = static_cast<int>(files.size());

    Call(cb.CancelEnabled, true);
    CancelFlag = false;
    BusyFlag = true;
    const TMessage& caption = mode == TBatchMode::ConvertToF0   ? msg::BatchConvertingF0
                              : mode == TBatchMode::ConvertToF1 ? msg::BatchConvertingF1
                                                                : msg::BatchSaving;
    Call(cb.Caption, Tr(Song.Language, caption));
    Call(cb.Range, result.Found);
    {
        TSpeedHold speed(Song);
        for (int i = 0; i < result.Found && !CancelFlag; ++i) {
            const std::string& path = files[static_cast<std::size_t>(i)];
            Call(cb.Position, i);
            Call(cb.FileStarted, i, path);
            bool ok = true;
            std::string error;
            try {
                OpenSong(Song, Context, path);
                Call(cb.ProcessMessages);
                switch (mode) {
                case TBatchMode::ConvertToF0:
                    ok = WriteFormat0File(Song, Context, path);
                    break;
                case TBatchMode::ConvertToF1:
                    ok = WriteFormat1File(Song, Context, path);
                    break;
                case TBatchMode::Update:
                    ok = Song.SourceFormat == 1 ? WriteFormat1File(Song, Context, path)
                                                : WriteFormat0File(Song, Context, path);
                    break;
                case TBatchMode::Search: {
                    std::string name = std::filesystem::path(path).filename().string();
                    name.resize(name.size() >= 4 ? name.size() - 4 : 0);
                    SearchResults.push_back(name + "\t" + (Song.SyllableCursor >= 5 ? "y" : "n"));
                    break;
                }
                }
                // A file that was not stored is a file not processed; the
                // writer has already said why.
                if (!ok) error = "not stored";
            } catch (const std::exception& e) {
                ok = false;
                error = e.what();
            } catch (...) {
                ok = false;
                error = "unknown error";
            }
            if (!ok) {
                ++result.Errors;
                result.Failed.push_back(path);
                Call(cb.StopPlayback);
            }
            Call(cb.FileDone, i, path, ok, error);
        }
    }
    result.Cancelled = CancelFlag;

    // Nothing found, nothing to list: no empty census over an older one.
    if (mode == TBatchMode::Search && result.Found > 0) {
        std::string text;
        for (const auto& line : SearchResults)
            text += line + "\r\n";
        const std::string target = CensusPath(mainFolder);
        const TSaveOutcome o = StoreFileImage(target, AByte(text.begin(), text.end()));
        if (o.Result != TSaveResult::Stored)
            dialogs.Message(
                msg::Fill(Tr(Song.Language, msg::BatchCensusWriteError), "name", target),
                kAppTitle);
    }
    BusyFlag = false;
    if (Song.SongLoaded) FreeSong(Song);
    Call(cb.Caption, std::string());

    result.Report = BatchReport(Song.Language, result);
    if (showReport) dialogs.Message(result.Report, kAppTitle);
    return result;
}

} // namespace lv
