#include "model/Reader.h"

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <iterator>
#include <limits>
#include <string>
#include <vector>

#include "model/Controller32.h"
#include "model/Errors.h"
#include "model/PrompterCommands.h"
#include "text/MessagesModel.h"

namespace lv {

namespace {

// The text a prompter signature spells between the values 24 and 25.
constexpr char kSignature[] = "Quillet MX-40";
constexpr int kSignatureLength = 13;
constexpr std::int32_t kSignatureTickLimit = 300;

// Reading ran out of the file's bytes inside a track chunk or where the next
// chunk should start.
struct TPastEnd {};

std::uint16_t BpmOfTempo(std::int32_t tempo) {
    // Nearest integer, halves to even. A tempo below 916 us per quarter would
    // not fit the 16-bit field; it shows as the largest value instead.
    const double bpm = std::nearbyint(60000000.0 / static_cast<double>(tempo));
    if (bpm > 65535.0) return 65535;
    return static_cast<std::uint16_t>(bpm);
}

class TMidiReader {
  public:
    TMidiReader(TSong& song, TSongContext& ctx, const AByte& image)
        : S(song), Ctx(ctx), Img(image), Lang(song.Language),
          Size(static_cast<std::int64_t>(image.size())) {}

    // Frees `image` once the lists are built; it is the image being read.
    void Run(AByte* image = nullptr);

  private:
    TSong& S;
    TSongContext& Ctx;
    const AByte& Img;
    const std::string& Lang;
    std::int64_t Size;
    std::int64_t Pos = 0;
    bool LineMode = false;
    // What the checking pass saw of the line-mode system exclusive and of the
    // lyric events, to decide whether each lyric event is a whole line.
    bool LineSysex = false;
    std::int64_t LyricEvents = 0;
    std::int64_t LyricsWithBreaks = 0;
    std::int64_t LyricsWithWordSpace = 0;
    std::int64_t LyricBytes = 0;     // without blanks at either end
    std::int64_t TrailingBreaks = 0; // bare line breaks since the last text
    // Complete tempo and time signature events met while checking (each
    // makes a map entry), and the entries filled so far while building.
    std::int32_t TempoEvents = 0;
    std::int32_t TimeSignEvents = 0;
    std::int32_t TempoFill = 0;
    std::int32_t TimeSignFill = 0;
    std::vector<std::size_t> EventsInTrack; // counted while checking, to size the lists
    // Where each track's readable events end: its chunk end, or the start of
    // an event the file's bytes ran out in.
    std::vector<std::int64_t> TrackStop;

    [[noreturn]] void Fail(const TMessage& m) const { throw EMidiError(Tr(Lang, m)); }
    [[noreturn]] void RangeFail(const TMessage& m, std::int64_t value) const {
        throw ERangeError(Tr(Lang, m) + std::to_string(value));
    }

    std::uint8_t Byte() {
        if (Pos < 0 || Pos >= Size) throw TPastEnd{};
        return Img[static_cast<std::size_t>(Pos++)];
    }
    std::uint32_t Word32() {
        std::uint32_t v = 0;
        for (int k = 0; k < 4; ++k)
            v = (v << 8) | Byte();
        return v;
    }
    std::uint16_t Word16() {
        const std::uint16_t hi = Byte();
        return static_cast<std::uint16_t>((hi << 8) | Byte());
    }
    // Variable-length quantity; any number of bytes, but the value must fit a
    // signed 32-bit field.
    std::int32_t Vlq() {
        const std::int64_t start = Pos;
        std::uint64_t v = 0;
        std::uint8_t b;
        do {
            b = Byte();
            v = (v << 7) | (b & 0x7F);
            if (v > static_cast<std::uint64_t>(std::numeric_limits<std::int32_t>::max()))
                RangeFail(msg::kLengthRange, start);
        } while (b & 0x80);
        return static_cast<std::int32_t>(v);
    }
    // Payload bytes must all lie inside the image.
    void Skip(std::int32_t n) {
        if (Pos + n > Size) throw TPastEnd{};
        Pos += n;
    }
    std::string Payload(std::int64_t start, std::int32_t n) const {
        return std::string(reinterpret_cast<const char*>(Img.data()) + start,
                           static_cast<std::size_t>(n));
    }

    void ReadHeader();
    // False when the file ends before the track's chunk header.
    bool ReadTrack(std::int32_t track, bool build);
    void CountLyric(std::int64_t start, std::int32_t n);
    bool LyricsAreWholeLines() const;
    void Recognise(std::int32_t track, std::uint8_t controller, std::uint8_t value,
                   std::uint8_t channel, std::int64_t tick);
    void StoreChannel(std::int32_t track, std::uint8_t status, std::uint8_t d1, std::uint8_t d2,
                      std::int32_t tick, bool explicitStatus);
    void StoreMeta(std::int32_t track, std::uint8_t type, std::int64_t start, std::int32_t n,
                   std::int32_t tick);
    void AllocateTables();
    void SortLyricEvents();
    void AfterPasses();
};

void TMidiReader::ReadHeader() {
    static const std::uint8_t mthd[4] = {'M', 'T', 'h', 'd'};
    for (std::uint8_t c : mthd)
        if (Byte() != c) Fail(msg::kHeader1);
    static const std::uint8_t six[4] = {0, 0, 0, 6};
    for (std::uint8_t c : six)
        if (Byte() != c) Fail(msg::kHeader2);
    S.SongEndTick = 0;
    const std::uint16_t format = Word16();
    if (format > 255) RangeFail(msg::kFormatRange, format);
    S.SourceFormat = static_cast<std::uint8_t>(format);
    S.TrackCount = Word16();
    S.Tracks.clear();
    S.Tracks.resize(static_cast<std::size_t>(S.TrackCount) + 2u);
    S.Division = Word16();

    LineMode = false;
    S.BassChannels.fill(false);
    S.Lyrics.Clear();
    TempoEvents = 0;
    TimeSignEvents = 0;
    S.XFChordCount = 0;
    S.XFChordTrack = -1;
    S.XFChords.clear();
    S.SignatureState = 0;
}

void TMidiReader::Recognise(std::int32_t track, std::uint8_t controller, std::uint8_t value,
                            std::uint8_t channel, std::int64_t tick) {
    std::uint8_t& state = S.SignatureState;
    const bool early = tick < kSignatureTickLimit;
    const bool same = controller == S.PrompterController && channel == S.PrompterChannel;
    if (state == 0) {
        if (value == 24 && early) {
            S.PrompterController = controller;
            S.PrompterChannel = channel;
            state = 1;
        }
    } else if (state >= 1 && state <= kSignatureLength) {
        if (same && early && value == static_cast<std::uint8_t>(kSignature[state - 1])) {
            ++state;
        } else if (state == 1 && value == 24) {
            // A new start value replaces the remembered controller and channel.
            S.PrompterController = controller;
            S.PrompterChannel = channel;
        }
    } else if (state == kSignatureLength + 1) {
        if (same && early && value == 25) {
            if (track > std::numeric_limits<std::int16_t>::max())
                RangeFail(msg::kTrackIndexRange, track);
            state = kSignatureLength + 2;
            S.PrompterTrackIndex = static_cast<std::int16_t>(track);
        }
    }
}

void TMidiReader::StoreChannel(std::int32_t track, std::uint8_t status, std::uint8_t d1,
                               std::uint8_t d2, std::int32_t tick, bool explicitStatus) {
    const std::uint8_t cmd = status & midi::kCommandMask;
    TMidiEvent e;
    e.Status = status;
    e.Kind = TEventKind::Short;
    e.MetaType = -1;
    e.Tick = tick;
    if (explicitStatus && d1 > 127) {
        // The check of the structure rejects such files before they get here.
        throw EMidiError(Tr(Lang, msg::kDataBytePosition) + std::to_string(Pos) + "\r" +
                         Tr(Lang, msg::kDataByteValue) + std::to_string(d1) + "\r" +
                         Tr(Lang, msg::kDataByteTail));
    }
    if (cmd == midi::kNoteOn && d2 == 0) {
        // A note-on without velocity is kept as a note-off.
        e.Status = static_cast<std::uint8_t>(midi::kNoteOff | (status & midi::kChannelMask));
        d2 = 17;
    } else if (d2 > 127) {
        d2 = (cmd == midi::kNoteOff) ? 64 : 127;
    }
    e.Data1 = e.OrigData1 = d1;
    e.Data2 = e.OrigData2 = d2;
    if (cmd == midi::kProgramChange && d1 >= 33 && d1 <= 40)
        S.BassChannels[status & midi::kChannelMask] = true;
    TTrack& t = S.Tracks[static_cast<std::size_t>(track)];
    t.Append(std::move(e), true);
}

void TMidiReader::StoreMeta(std::int32_t track, std::uint8_t type, std::int64_t start,
                            std::int32_t n, std::int32_t tick) {
    TTrack& t = S.Tracks[static_cast<std::size_t>(track)];
    auto append = [&](TTrack& list, bool counted) -> TMidiEvent& {
        return list.Append(MakeMetaEvent(type, Payload(start, n), tick), counted);
    };

    if (type <= 9 && type != 5) {
        if (n > 0) append(t, false);
    } else if (type == 5) {
        TTrack& lyrics = S.LyricsTrack();
        if (n > 0) {
            TMidiEvent& e = append(lyrics, true);
            // A line that ends in a line end of its own gets no second one.
            if (LineMode && e.Data.data()[e.Data.size() - 1] != '\r' &&
                e.Data.data()[e.Data.size() - 1] != '\n') {
                e.Data += '\r';
            }
        } else if (LineMode) {
            lyrics.Append(MakeMetaEvent(midi::kMetaLyric, "\r", tick), true);
        }
    } else if (type == midi::kMetaTempo || type == midi::kMetaSmpteOffset ||
               type == midi::kMetaTimeSignature || type == midi::kMetaKeySignature) {
        if (n <= 0) return;
        append(t, true);
        // A map entry is made only from a complete payload; the event itself is
        // kept either way so that writing the song loses nothing.
        if (type == midi::kMetaTempo && n >= 3 && TempoFill < S.Tempos.Count()) {
            std::int32_t tempo = (Img[start] << 16) | (Img[start + 1] << 8) | Img[start + 2];
            if (tempo == 0) tempo = midi::kDefaultTempo;
            TTempo& m = S.Tempos[static_cast<std::size_t>(TempoFill++)];
            m.Tick = tick;
            m.Tempo = m.OrigTempo = m.FileTempo = tempo;
            m.BPM = BpmOfTempo(tempo);
        } else if (type == midi::kMetaTimeSignature && n >= 4 &&
                   TimeSignFill < S.TimeSigns.Count()) {
            // A denominator exponent of 8 or more does not fit; the event stays
            // in its track but makes no map entry.
            if (Img[start + 1] >= 8) return;
            TTimeSign& m = S.TimeSigns[static_cast<std::size_t>(TimeSignFill++)];
            m.Numerator = Img[start];
            m.Denominator = static_cast<std::uint8_t>(1u << Img[start + 1]);
            m.ClocksPerClick = Img[start + 2];
            m.ThirtySecondsPerQuarter = Img[start + 3];
            m.Tick = tick;
        }
    } else if (type == midi::kMetaSequencerSpecific) {
        if (n <= 0) return;
        append(t, false);
        if (S.SourceFormat == 0 && n == 7 && Img[start] == 0x43 && Img[start + 1] == 0x7B &&
            Img[start + 2] == 0x01) {
            S.XFChordTrack = track;
            ++S.XFChordCount;
        }
    }
    // Port (0x21), channel prefix (0x20), end of track and every other type are
    // not kept; the lists get their own heads and ends.
}

// A lyric event of the checking pass: whether it is a bare line break or
// starts with a line mark, and whether it holds a word space between two words.
void TMidiReader::CountLyric(std::int64_t start, std::int32_t n) {
    std::int64_t from = start;
    std::int64_t to = start + n;
    // A zero byte ends the text.
    for (std::int64_t k = from; k < to; ++k)
        if (Img[static_cast<std::size_t>(k)] == 0) to = k;
    while (from < to && Img[static_cast<std::size_t>(from)] == ' ')
        ++from;
    while (to > from && Img[static_cast<std::size_t>(to - 1)] == ' ')
        --to;
    if (from == to) return;
    const std::uint8_t first = Img[static_cast<std::size_t>(from)];
    bool onlyLineEnds = true;
    bool wordSpace = false;
    for (std::int64_t k = from; k < to; ++k) {
        const std::uint8_t c = Img[static_cast<std::size_t>(k)];
        onlyLineEnds = onlyLineEnds && (c == '\r' || c == '\n');
        wordSpace = wordSpace || c == ' ';
    }
    // Line breaks after the last text (empty lines at the end) say nothing.
    if (onlyLineEnds) {
        ++TrailingBreaks;
        return;
    }
    LyricsWithBreaks += TrailingBreaks;
    TrailingBreaks = 0;
    ++LyricEvents;
    if (first == '/' || first == '\\') ++LyricsWithBreaks;
    if (wordSpace) ++LyricsWithWordSpace;
    LyricBytes += to - from;
}

// The line-mode system exclusive says that each lyric event is one line, and
// the reader then ends every lyric with a line break. Many files carry it over
// lyric events that are syllables, and the files written here carry it over
// lyric events with line-break events of their own; read in line mode, both
// would get a line break after every syllable (and a written file would gain
// one more on every save). So the lyric events count as whole lines only when
// none of them is a bare line break between texts (empty lines after the last
// text aside) or starts with a line mark ("/", "\\") and
// they look like lines: at least half of them hold a word space between two
// words, or (lines of scripts written without blanks) they are 8 bytes long
// on average, which syllables and single words hardly ever are.
bool TMidiReader::LyricsAreWholeLines() const {
    if (LyricEvents == 0 || LyricsWithBreaks > 0) return false;
    return 2 * LyricsWithWordSpace >= LyricEvents || LyricBytes >= 8 * LyricEvents;
}

bool TMidiReader::ReadTrack(std::int32_t track, bool build) {
    const std::int64_t chunkStart = Pos;
    if (!build) S.SignatureState = 0;
    static const std::uint8_t mtrk[4] = {'M', 'T', 'r', 'k'};
    std::int64_t chunkEnd = 0;
    try {
        if (Pos >= Size) return false;
        for (std::uint8_t c : mtrk)
            if (Byte() != c) Fail(build ? msg::kTrackHeader1 : msg::kTrackHeader1Check);
        chunkEnd = chunkStart + 8 + static_cast<std::int64_t>(Word32());
    } catch (const TPastEnd&) {
        return false;
    }
    // A chunk that claims more bytes than the file holds is read as far as the
    // file goes: the events before the cut are kept.
    if (chunkEnd > Size) chunkEnd = Size;
    const std::int64_t stop = build ? TrackStop[static_cast<std::size_t>(track)] : chunkEnd;
    const bool prevMode = S.Config.PrevCommandMode;
    std::uint8_t running = 0;
    std::int64_t tick = 0;

    while (Pos < stop) {
        const std::int64_t eventStart = Pos;
        try {
            tick += Vlq();
            if (tick > std::numeric_limits<std::int32_t>::max()) RangeFail(msg::kTickRange, track);
            const std::int32_t tick32 = static_cast<std::int32_t>(tick);
            const std::uint8_t b = Byte();
            bool countsTowardsEnd = true;
            if (!build) ++EventsInTrack[static_cast<std::size_t>(track)];

            if (b <= 0xEF) {
                std::uint8_t status;
                std::uint8_t d1;
                const bool explicitStatus = b >= midi::kNoteOff;
                if (!explicitStatus) {
                    if (running < midi::kNoteOff) Fail(msg::kRunningStatus);
                    status = running;
                    d1 = b;
                } else {
                    running = b;
                    status = b;
                    d1 = Byte();
                }
                const std::uint8_t cmd = status & midi::kCommandMask;
                const std::uint8_t d2 =
                    (cmd == midi::kProgramChange || cmd == midi::kChannelPressure) ? 0 : Byte();
                if (!build) {
                    // A data byte with the top bit set would make the written file
                    // unreadable; such a file is refused while checking it.
                    if (explicitStatus && d1 > 127)
                        throw EMidiError(Tr(Lang, msg::kDataBytePosition) + std::to_string(Pos) +
                                         "\r" + Tr(Lang, msg::kDataByteValue) + std::to_string(d1) +
                                         "\r" + Tr(Lang, msg::kDataByteTail));
                    if (cmd == midi::kController)
                        Recognise(track, d1, d2, status & midi::kChannelMask, tick);
                } else {
                    StoreChannel(track, status, d1, d2, tick32, explicitStatus);
                }
            } else if (b == midi::kSysEx || b == midi::kSysExEscape) {
                if (!prevMode) running = 0;
                const std::int32_t n = Vlq();
                const std::int64_t start = Pos;
                Skip(n);
                const bool lineSysex = n > 4 && Img[start] == 0x00 && Img[start + 1] == 0x20 &&
                                       Img[start + 2] == 0x24 && Img[start + 3] == 0x00;
                if (!build && lineSysex) LineSysex = true;
                if (build && n > 0) {
                    TMidiEvent e = MakeMetaEvent(0, Payload(start, n), tick32);
                    e.Status = b;
                    e.MetaType = -1;
                    TTrack& t = S.Tracks[static_cast<std::size_t>(track)];
                    t.Append(std::move(e), true);
                }
            } else if (b >= 0xF8 && b <= 0xFC) {
                // Real-time bytes are not kept.
                if (!prevMode) running = 0;
            } else if (b == midi::kMeta) {
                if (!prevMode) running = 0;
                const std::uint8_t type = Byte();
                const std::int32_t n = Vlq();
                if (type == midi::kMetaEndOfTrack && n != 0) Fail(msg::kBadEvent);
                const std::int64_t start = Pos;
                Skip(n);
                if (!build) {
                    if (type == midi::kMetaTempo && n >= 3) ++TempoEvents;
                    if (type == midi::kMetaTimeSignature && n >= 4) ++TimeSignEvents;
                    if (type == midi::kMetaLyric && n > 0) CountLyric(start, n);
                } else {
                    StoreMeta(track, type, start, n, tick32);
                }
                // The end of track counts: silence after the last note is part
                // of the song, and a file written here ends where the song did,
                // also when the events that set that end were not kept.
                // Tempo, signatures and the like after it do not.
                countsTowardsEnd = type <= midi::kMetaEndOfTrack;
                if (type == midi::kMetaEndOfTrack) {
                    // Bytes after the end of the track inside the chunk are skipped.
                    Pos = chunkEnd;
                }
            } else {
                // 0xF1..0xF6, 0xFD, 0xFE have no place in a file.
                Fail(msg::kBadEvent);
            }
            if (!build && countsTowardsEnd && tick32 > S.SongEndTick) S.SongEndTick = tick32;
        } catch (const TPastEnd&) {
            // The file ends inside this event: a damaged tail. The track keeps
            // the events before it and ends there.
            Pos = eventStart;
            break;
        }
    }
    if (!build) TrackStop[static_cast<std::size_t>(track)] = std::min(Pos, chunkEnd);
    // After a damaged event the next chunk is looked for where this one ends.
    if (Pos < chunkEnd) Pos = chunkEnd;
    return true;
}

void TMidiReader::AllocateTables() {
    for (std::size_t k = 0; k < S.Tracks.size(); ++k) {
        TTrack& t = S.Tracks[k];
        t.Reset();
        if (k < EventsInTrack.size()) t.Reserve(EventsInTrack[k] + 2);
        t.Append(MakePortHead(), true);
        t.Rewind();
    }
    S.LyricsTrack().Append(MakeMetaEvent(midi::kMetaTrackName, "Lyrics", 0), false);
    S.PrompterTrack().Append(MakeMetaEvent(midi::kMetaTrackName, "Suffloer", 0), false);

    // One spare entry beyond the events; opening fills the spares in.
    S.Tempos.assign(static_cast<std::size_t>(std::max(TempoEvents, 1) + 1), TTempo{});
    S.TimeSigns.assign(static_cast<std::size_t>(std::max(TimeSignEvents, 1) + 1), TTimeSign{});
    for (auto& t : S.Tempos)
        t.Tick = -1;
    for (auto& t : S.TimeSigns)
        t.Tick = -1;
}

// Without a fine bank select on the drum channel, its coarse one goes.
void RemoveDrumBankSelect(TSong& S) {
    for (std::size_t k = 0; k < S.TrackCount; ++k) {
        TTrack& t = S.Tracks[k];
        if (t.EventCount <= 2) continue;
        bool hasFine = false;
        TEventIt coarse = t.Events.end();
        for (auto it = t.Events.begin(); it != t.Events.end(); ++it) {
            if (it->Kind != TEventKind::Short ||
                it->Status != (midi::kController | midi::kDrumChannel))
                continue;
            if (it->Data1 == midi::kCtrlBankSelectFine) hasFine = true;
            if (it->Data1 == midi::kCtrlBankSelect && coarse == t.Events.end()) coarse = it;
        }
        if (!hasFine && coarse != t.Events.end()) t.Erase(coarse);
    }
}

void BuildMelodyNotes(TSong& S) {
    S.MelodyNotes.clear();
    S.MelodyNotes.push_back(MakePortHead());
    const std::uint8_t status =
        static_cast<std::uint8_t>(midi::kNoteOn | (S.Config.MelodyTrack & midi::kChannelMask));
    auto isMelodyNote = [&](const TMidiEvent& e) {
        return e.Kind == TEventKind::Short && e.Status == status && e.Data2 > 0;
    };
    for (std::size_t k = 0; k < S.TrackCount; ++k) {
        bool any = false;
        for (const TMidiEvent& e : S.Tracks[k].Events) {
            if (!isMelodyNote(e)) continue;
            any = true;
            TMidiEvent copy = CopyEvent(e);
            copy.TimeMs = e.TimeMs;
            copy.OrigData1 = e.Data1;
            copy.OrigData2 = e.Data2;
            S.MelodyNotes.push_back(std::move(copy));
        }
        if (any) break;
    }
    S.MelodyNotes.push_back(MakeEndOfTrack(S.SongEndTick));
}

// Lyric events were gathered track after track; a second voice on another
// track would run backwards in time. They go into tick order, at equal ticks
// the lower track first, as the tempo maps are.
void TMidiReader::SortLyricEvents() {
    S.LyricsTrack().SortByTick(2); // after the port head and the name
}

void TMidiReader::AfterPasses() {
    for (auto& t : S.Tracks) {
        t.Finish(S.SongEndTick);
    }
}

void TMidiReader::Run(AByte* image) {
    if (Size > std::numeric_limits<std::int32_t>::max()) RangeFail(msg::kFileTooLarge, Size);
    S.MelodyNotes.clear();
    S.HasLastHiddenNote = false;
    try {
        ReadHeader();
    } catch (const TPastEnd&) {
        RangeFail(msg::kPastEnd, Size);
    }

    // Check the structure and count what the tables need.
    EventsInTrack.assign(S.TrackCount, 0);
    TrackStop.assign(S.TrackCount, 0);
    LineSysex = false;
    LyricEvents = LyricsWithBreaks = LyricsWithWordSpace = LyricBytes = TrailingBreaks = 0;
    for (std::int32_t i = 0; i < S.TrackCount; ++i) {
        if (ReadTrack(i, false)) continue;
        // The file ends before this track's chunk: a damaged tail. The song
        // keeps the tracks before it; a file without any track is refused.
        if (i == 0) RangeFail(msg::kPastEnd, Size);
        S.TrackCount = static_cast<std::uint16_t>(i);
        S.Tracks.resize(static_cast<std::size_t>(i) + 2u);
        EventsInTrack.resize(static_cast<std::size_t>(i));
        TrackStop.resize(static_cast<std::size_t>(i));
        break;
    }
    LineMode = LineSysex && LyricsAreWholeLines();

    AllocateTables();

    // Build the lists. The structure was checked, so an error here can only be
    // a value the lists cannot hold; the song keeps what was read up to it.
    Pos = 14;
    TempoFill = 0;
    TimeSignFill = 0;
    try {
        for (std::int32_t i = 0; i < S.TrackCount; ++i)
            ReadTrack(i, true);
    } catch (const std::exception&) {
    }
    if (image) {
        AByte().swap(*image);
        Size = 0;
    }
    SortLyricEvents();

    AfterPasses();
}

} // namespace

bool PrompterCommandsChoiceOpen(const TSong& song, const TSongContext& ctx) {
    return song.PrompterTrackIndex > -1 && !song.Config.PrompterEnabled && !ctx.BatchMode;
}

std::string PrompterCommandsQuestion(const TSong& song) {
    const std::string& lang = song.Language;
    std::string text = Tr(lang, msg::kPrompterFound1) + "\r" + Tr(lang, msg::kPrompterFound2) +
                       "\r" + Tr(lang, msg::kPrompterTrack);
    text += song.SourceFormat == 0 ? std::to_string(song.PrompterTrackIndex) : std::string("1");
    text += Tr(lang, msg::kPrompterChannel) + std::to_string(song.PrompterChannel + 1) + "\r" +
            Tr(lang, msg::kPrompterRemove);
    return text;
}

void CompleteReading(TSong& song, const TSongContext& ctx, bool removeChosen) {
    if (song.PrompterTrackIndex > -1 &&
        (removeChosen || song.Config.PrompterEnabled || ctx.BatchMode))
        RemovePrompterCommands(song);
    if (song.Config.InsertController32) InsertController32Events(song);
    if (song.Config.DeleteController32) RemoveController32Events(song);
    RemoveDrumBankSelect(song);
    BuildMelodyNotes(song);
}

void ReadMidiFile(TSong& song, TSongContext& ctx, const AByte& image) {
    TMidiReader reader(song, ctx, image);
    reader.Run();
}

void ReadMidiFile(TSong& song, TSongContext& ctx, AByte&& image) {
    TMidiReader reader(song, ctx, image);
    reader.Run(&image);
}

} // namespace lv
