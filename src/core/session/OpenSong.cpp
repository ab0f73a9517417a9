#include "session/OpenSong.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <iterator>
#include <limits>
#include <new>
#include <string_view>
#include <vector>

#include "lyrics/TextView.h"
#include "model/Errors.h"
#include "model/Extract.h"
#include "model/LyricEvents.h"
#include "model/LyricHeader.h"
#include "model/Lyrics.h"
#include "model/Reader.h"
#include "model/Riff.h"
#include "model/TimeMap.h"
#include "playback/PlaybackSpeed.h"
#include "text/Messages.h"
#include "text/MessagesModel.h"
#include "text/TextCodec.h"
#include "writer/SafeSave.h"
#include "writer/SoftKaraoke.h"

namespace lv {

namespace {

constexpr std::size_t kShortestFile = 24;

// "Range error: file too large (3000000000 bytes)".
std::string TooLarge(const std::string& language, std::int64_t size) {
    return Tr(language, msg::kFileTooLarge) + " (" + std::to_string(size) + " " +
           Tr(language, msg::kBytes) + ")";
}

// "The file cannot be read: NAME" and the system's reason on a line of its own.
[[noreturn]] void CannotRead(const std::string& fileName, const std::string& language, int error) {
    throw EMidiError(Tr(language, msg::kCannotRead) + fileName + "\r" +
                     SystemReason(error, language));
}

AByte ReadWholeFile(const std::string& fileName, const std::string& language) {
    const int fd = ::open(fileName.c_str(), O_RDONLY | O_CLOEXEC);
    if (fd < 0) CannotRead(fileName, language, errno);
    struct TClose {
        int Fd;
        ~TClose() { ::close(Fd); }
    } closeAtEnd{fd};
    struct stat st {};
    if (::fstat(fd, &st) != 0) CannotRead(fileName, language, errno);
    if (S_ISDIR(st.st_mode)) CannotRead(fileName, language, EISDIR);
    const std::int64_t size = st.st_size;
    if (size > std::numeric_limits<std::int32_t>::max())
        throw ERangeError(TooLarge(language, size));
    AByte bytes;
    try {
        bytes.reserve(static_cast<std::size_t>(size));
    } catch (const std::bad_alloc&) {
        throw ERangeError(TooLarge(language, size));
    }
    PrefaultPages(bytes.data(), bytes.capacity());
    bytes.resize(static_cast<std::size_t>(size));
    std::size_t done = 0;
    while (done < bytes.size()) {
        const ssize_t n = ::read(fd, bytes.data() + done, bytes.size() - done);
        if (n < 0 && errno == EINTR) continue;
        if (n < 0) CannotRead(fileName, language, errno);
        if (n == 0) break; // shorter than it said: it shrank meanwhile
        done += static_cast<std::size_t>(n);
    }
    bytes.resize(done);
    return bytes;
}

// An unfilled first entry takes the default; every later unfilled entry repeats
// the one before it just after the end of the song.
template <typename TEntry>
void CompleteMap(TTimeTable<TEntry>& map, const TEntry& fallback, std::int32_t songEndTick) {
    for (std::size_t k = 0; k < map.size(); ++k) {
        if (map[k].Tick != -1) continue;
        if (k == 0) {
            map[0] = fallback;
        } else {
            map[k] = map[k - 1];
            map[k].Tick = songEndTick + 1;
        }
    }
}

void CollectXFChords(TSong& song) {
    if (song.XFChordCount <= 5 || song.XFChordTrack == -1) return;
    if (song.XFChordTrack < 0 || static_cast<std::size_t>(song.XFChordTrack) >= song.Tracks.size())
        return;
    TTrack& track = song.Tracks[static_cast<std::size_t>(song.XFChordTrack)];
    song.XFChords.clear();
    song.XFChords.reserve(static_cast<std::size_t>(song.XFChordCount));
    song.XFChordCount = 0;
    if (!track.HasHead()) return;
    for (auto it = track.Events.begin(); it != track.Last(); ++it) {
        const TMidiEvent& e = *it;
        if (e.Kind == TEventKind::Long && e.MetaType == midi::kMetaSequencerSpecific &&
            e.Data.size() == 7 && e.Data[0] == '\x43' && e.Data[1] == '\x7B' &&
            e.Data[2] == '\x01') {
            song.XFChords.emplace_back(static_cast<std::uint8_t>(e.Data[5]),
                                       static_cast<std::uint8_t>(e.Data[3]));
            ++song.XFChordCount;
        }
    }
}

// The lyric encoding from the texts of every lyric and text event (with the
// marks they carry: tags, a byte-order mark, the language of an XF song), and
// the configured character set when they leave it open.
void DecideTextEncoding(TSong& song) {
    std::vector<std::string_view> texts;
    for (const TTrack& track : song.Tracks)
        for (const TMidiEvent& e : track.Events)
            if (e.IsMeta(midi::kMetaLyric) || e.IsMeta(midi::kMetaText))
                texts.emplace_back(e.Data.data(), e.Data.size());
    song.TextEncoding =
        DetectTextEncoding(texts, false, CodecForCharset(song.Config.FontCharset).Encoding);
}

void BeginOpen(TSong& song, const std::string& fileName) {
    song.HasLastHiddenNote = false;
    // A failed open leaves the song not loaded but may leave lists behind;
    // they go now as well.
    FreeSong(song);
    song.FileName = fileName;
}

TOpenResult OpenLoaded(TSong& song, TSongContext& ctx, AByte image) {
    song.Riff = UnwrapRiffMidi(image, song.Language);
    if (image.size() < kShortestFile) throw EMidiError(Tr(song.Language, msg::kTooShort));
    song.PrompterTrackIndex = -1;
    // The file's bytes are needed only while the lists are built.
    ReadMidiFile(song, ctx, std::move(image));
    const bool remove = PrompterCommandsChoiceOpen(song, ctx) &&
                        ctx.UserDialogs().AskYesNo(PrompterCommandsQuestion(song), kAppTitle);
    CompleteReading(song, ctx, remove);
    DecideTextEncoding(song);

    ApplyPlaybackSpeed(song);

    CompleteMap(song.Tempos, DefaultTempo(), song.SongEndTick);
    CompleteMap(song.TimeSigns, DefaultTimeSign(), song.SongEndTick);

    BuildTimeZones(song);
    song.CurrentZone = 0;
    ComputeEventTimes(song);
    const std::int64_t afterEnd = static_cast<std::int64_t>(song.SongEndTick) + 1;
    for (auto& z : song.TimeZones)
        if (z.Tick == afterEnd) z.StartMs = song.SongLengthMs + 1;

    CollectXFChords(song);
    song.KaraokeHeaders = CollectKaraokeHeaders(song);
    CompleteHeader(song, ExtractLyrics(song));
    song.SoftKaraokeSource = IsSoftKaraokeSource(song);
    PlaceTitleAndPerformer(song.Lyrics);
    // The positions as the window shows them (a batch shows none), made
    // before the song counts as loaded: a tick the time map cannot express
    // fails the opening. The events are rebuilt once the song is loaded.
    if (!ctx.BatchMode) RefreshPositionTexts(song);

    TOpenResult result;
    result.HasLyrics = song.Lyrics.Count() >= 1;
    result.ViewText = FillTextView(song);
    ctx.SelectedSyllable = -1;
    ctx.AtLineEnd = false;
    result.Highlight = HighlightSyllable(song, ctx, -1, result.ViewText);
    result.TempoHint = "Tempo: " + std::to_string(song.Tempos.empty() ? 120 : song.Tempos[0].BPM);

    song.SongLoaded = true;
    ctx.RulesQuestionPending = true;
    ctx.EditMode = !result.HasLyrics;
    if (ctx.Player) ctx.Player->Locate(0);
    if (result.HasLyrics) RebuildLyricEvents(song, ctx);

    for (auto& t : song.Tracks)
        t.Rewind();
    return result;
}

} // namespace

TOpenResult OpenSong(TSong& song, TSongContext& ctx, const std::string& fileName) {
    BeginOpen(song, fileName);
    AByte image = ReadWholeFile(fileName, song.Language);
    const auto size = static_cast<std::int64_t>(image.size());
    try {
        return OpenLoaded(song, ctx, std::move(image));
    } catch (const std::bad_alloc&) {
        // The lists a song is read into outgrow the memory there is.
        FreeSong(song);
        throw ERangeError(TooLarge(song.Language, size));
    }
}

TOpenResult OpenSongFromImage(TSong& song, TSongContext& ctx, AByte image,
                              const std::string& fileName) {
    BeginOpen(song, fileName);
    return OpenLoaded(song, ctx, std::move(image));
}

TOpenResult OpenSong(TSong& song, const std::string& fileName) {
    TSongContext ctx;
    return OpenSong(song, ctx, fileName);
}

TOpenResult OpenSongFromImage(TSong& song, AByte image, const std::string& fileName) {
    TSongContext ctx;
    return OpenSongFromImage(song, ctx, std::move(image), fileName);
}

void FreeSong(TSong& song) {
    for (auto& t : song.Tracks)
        t.Reset();
    song.MelodyNotes.clear();
    song.HasLastHiddenNote = false;
    song.Lyrics.Clear();
    song.KaraokeHeaders.clear();
    song.SoftKaraokeSource = false;
    song.TextEncoding = TTextEncoding::SingleByte;
    song.Riff = {};
    song.SongLoaded = false;
}

} // namespace lv
