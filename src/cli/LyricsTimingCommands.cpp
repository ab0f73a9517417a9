// lyrivox-cli lyrics link|quantize|move|upper|strip-punctuation|mtc-export|mtc-import:
// the lyric timing commands on one song, each writing the song back over
// itself in its own format, or to -o OUT.
#include <charconv>
#include <cstdio>
#include <functional>

#include "CliCommand.h"
#include "CliMessages.h"
#include "SongIo.h"
#include "lyrics/Linking.h"
#include "lyrics/MtcEditing.h"
#include "lyrics/TextCommands.h"
#include "lyrics/TextImport.h"
#include "lyrics/Timing.h"
#include "session/OpenSong.h"
#include "text/MessagesTiming.h"
#include "text/MessagesWriter.h"

namespace lv::cli {

namespace {

// The file each command writes: the --out value when given, otherwise the song file itself, which
// is then overwritten.
std::string Target(const TArgs& args) {
    return args.Has("--out") ? args.Value("--out") : args.Words[0];
}

// Open, check for lyrics, run, save.
int RunOnLyrics(const TArgs& args, const TSongOptions& options,
                const std::function<bool(TSession&)>& command) {
    // The shared order of every timing command: open the song, stop if it has no lyrics, run the
    // command on the session, then save. A command that returns false leaves the song unwritten
    // and the result is 1; otherwise the result is whatever WriteInSourceFormat returns.
    TCliSong opened(options, args.Words[0]);
    CheckHasLyrics(opened.Song, args.Words[0]);
    if (!command(opened.Session)) return 1; // refused: the message said why
    return WriteInSourceFormat(opened, Target(args));
}

// The commands whose session handler in the command table does the work: a
// refusal, or a text left to be mended in an editor, fails.
template <TCommand Command> int RunTableHandler(const TArgs& args, const TSongOptions& options) {
    // The handler is looked up by the template's command. A handler that reports success but
    // leaves the session in edit mode still counts as a failure, so such a song is not saved.
    return RunOnLyrics(args, options, [](TSession& s) {
        return CommandInfo(Command).Handler(s) && !s.EditMode();
    });
}

// The lambda fills withoutNote and report by reference, and they are read after RunOnLyrics
// returns. The lambda always returns true, so status only reflects opening and writing the song.
int RunLink(const TArgs& args, const TSongOptions& options) {
    std::int32_t withoutNote = 0;
    std::string report;
    const bool phrases = args.Has("--phrases");
    const int status = RunOnLyrics(args, options, [&](TSession& s) {
        if (phrases) {
            // Phrase linking returns both a count and a text report of lines that skipped or
            // shared notes.
            const TPhraseLinkResult r = s.LinkByPhrases();
            withoutNote = r.WithoutNote;
            report = r.Report;
        } else {
            // Plain linking returns only the number of syllables that got no note.
            withoutNote = s.Link();
        }
        return true;
    });
    // Linking by phrases names the lines that did not get a note per syllable.
    if (status == 0 && phrases) WriteText(TerminalLines(report) + "\n", "-", options.Language);
    // Syllables the melody had no note for stand at the song's end: say how many.
    if (status != 0 || withoutNote == 0) return status;
    // The count goes into the message's "n" placeholder and is printed after the song has been
    // written. For example, 3 syllables without notes give a message with "3". The result of
    // printing the phrase report above is not checked; this one's result is returned.
    return WriteText(TerminalLines(lv::msg::Fill(Tr(options.Language, lv::msg::LinkWithoutNote),
                                                 "n", std::to_string(withoutNote))) +
                         "\n",
                     "-", options.Language);
}

int RunQuantize(const TArgs& args, const TSongOptions& options) {
    // A copy of the options, so the changed factor only affects this run. WholeNumber limits the
    // value to 0..3, so the cast to uint8_t cannot truncate it.
    TSongOptions o = options;
    if (args.Has("--factor"))
        o.Config.QuantizeFactor =
            static_cast<std::uint8_t>(WholeNumber(args.Value("--factor"), 0, 3, "--factor"));
    return RunTableHandler<TCommand::TextQuantize>(args, o);
}

int RunMove(const TArgs& args, const TSongOptions& options) {
    const std::string& text = args.Words[1];
    std::int32_t ms = 0;
    // A leading '+' is skipped by hand, while '-' is left for from_chars to parse. So "+120" gives
    // 120 and "-250" gives -250. "12ms" fails because r.ptr stops before "ms", and an empty text
    // is rejected explicitly.
    const char* b = text.data() + (!text.empty() && text[0] == '+' ? 1 : 0);
    const auto r = std::from_chars(b, text.data() + text.size(), ms);
    if (text.empty() || r.ec != std::errc() || r.ptr != text.data() + text.size())
        throw EUsage("\"" + text + "\" is not a whole number of ms");
    return RunOnLyrics(args, options, [ms](TSession& s) { return s.MoveLyrics(ms); });
}

// The text comes from the MTC editor and is copied before Close. The song is never written back
// here. When TextOutputIsSong reports true for the target, the command returns 1 without writing
// anything.
int RunMtcExport(const TArgs& args, const TSongOptions& options) {
    const std::string target = args.Words.size() == 2 ? args.Words[1] : "-";
    TCliSong opened(options, args.Words[0]);
    TSong& song = opened.Song;
    CheckHasLyrics(song, args.Words[0]);
    opened.Session.StartMtcEditing();
    // The added CRLF ends the last line, which the editor text leaves unterminated.
    const std::string text = opened.Session.Editor().Text() + "\r\n";
    if (target != "-") {
        TSongContext context;
        context.Dialogs = &opened.Dialogs;
        if (TextOutputIsSong(song, context, target)) return 1;
    }
    opened.Session.Close();
    return WriteText(text, target, options.Language);
}

int RunMtcImport(const TArgs& args, const TSongOptions& options) {
    const std::string& textFile = args.Words[1];
    // The text is read before the song is opened, so an unreadable text file fails before any song
    // work is done.
    const std::string text = ReadInputText(textFile, options.Language);
    TCliSong opened(options, args.Words[0]);
    // The text takes the place of what MTC editing would show.
    opened.Session.StartMtcEditing();
    TEditorText& editor = opened.Session.Editor();
    editor.SetText(text);
    // The selection is cleared and the editor made writable before FinishMtcEditing reads the
    // replaced text.
    editor.SelStart = editor.SelLength = 0;
    editor.ReadOnly = false;
    // Messages raised while finishing name the text file. Subject is switched back to the song
    // before writing.
    opened.Dialogs.Subject = textFile;
    const TMtcFinishResult r = opened.Session.FinishMtcEditing();
    // Too few lines is raised as a file error against the text file; a rejected line only returns
    // 1.
    if (r.Status == TMtcFinishStatus::TooFewLines)
        throw EFileError(textFile, Tr(opened.Song.Language, msg::TwoLinesOrFewer));
    if (r.Status == TMtcFinishStatus::Rejected) return 1; // the message named the line
    opened.Dialogs.Subject = args.Words[0];
    return WriteInSourceFormat(opened, Target(args));
}

// Each registration pairs a command name, an argument synopsis, a summary, options, the shared
// setting, help text and the function that runs it.
const TCliRegistration regLink{
    {CliName(TCommand::TextLink),
     "FILE",
     "time the syllables from the melody notes",
     {OutOption(), {"--phrases", "", "line by line onto the melody's phrases, past unsung notes"}},
     TShared::Song,
     "The n-th sung syllable takes the n-th melody note. When the melody runs\n"
     "out, the other syllables stand 4 ticks apart before the song's end, and\n"
     "the command says how many syllables had no note of their own.\n"
     "With --phrases each lyric line goes to a phrase of the melody (a note\n"
     "after a rest, as many notes as syllables, near the syllables' ticks when\n"
     "they are timed), so a pickup, an ornament or a missing syllable moves\n"
     "only its own line; the lines that skip or share notes are listed.",
     RunLink}};
const TCliRegistration regQuantize{
    {CliName(TCommand::TextQuantize),
     "FILE",
     "move the syllables to a grid",
     {{"--factor", "0..3", "0 quarter, 1 eighth (default), 2 eighth triplet, 3 sixteenth"},
      OutOption()},
     TShared::Song,
     "",
     RunQuantize}};
const TCliRegistration regMove{{CliName(TCommand::TextMove),
                                "FILE MS",
                                "shift the lyrics by MS milliseconds",
                                {OutOption()},
                                TShared::Song,
                                "",
                                RunMove}};
const TCliRegistration regUpper{{CliName(TCommand::TextUpperCase),
                                 "FILE",
                                 "lyrics in capital letters",
                                 {OutOption()},
                                 TShared::Song,
                                 "",
                                 RunTableHandler<TCommand::TextUpperCase>}};
const TCliRegistration regStrip{{CliName(TCommand::TextRemovePunctuation),
                                 "FILE",
                                 "remove punctuation marks",
                                 {OutOption()},
                                 TShared::Song,
                                 "",
                                 RunTableHandler<TCommand::TextRemovePunctuation>}};
// The two MTC commands are registered under literal names rather than through CliName.
const TCliRegistration regMtcExport{
    {"lyrics mtc-export",
     "FILE [TEXT|-]",
     "syllables with positions, to TEXT or -",
     {},
     TShared::Song,
     "TEXT: the file to write; - or no TEXT: standard output. One syllable a line,\n"
     "\"BBB.BB.TTT syllable\"; mtc-import reads it back.",
     RunMtcExport}};
const TCliRegistration regMtcImport{
    {"lyrics mtc-import",
     "FILE TEXT",
     "take syllables and positions from TEXT or -",
     {OutOption()},
     TShared::Song,
     "TEXT: the lines as mtc-export writes them, \"BBB.BB.TTT syllable\"; a line\n"
     "\"BBB.BB.TTT ***_Neue_Zeile_***\" is a line break.",
     RunMtcImport}};

} // namespace

} // namespace lv::cli
