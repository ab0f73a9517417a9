// lyrivox-cli tempo FILE DELTA and transpose FILE SEMITONES [--intelligent MODE]:
// edit a song and write it back in its own format (or to -o PATH).
#include "CliCommand.h"
#include "SongIo.h"
#include "edits/TempoChange.h"
#include "edits/Transpose.h"

namespace lv::cli {

namespace {

// Without --out the edited song is written over the input FILE.
std::string Target(const TArgs& args) {
    return args.Has("--out") ? args.Value("--out") : args.Words[0];
}

int RunTempo(const TArgs& args, const TSongOptions& options) {
    // Words[1] exists because CheckWords required both FILE and DELTA. The range check runs before
    // the song is constructed, so a bad DELTA ends with status 2.
    const int delta = WholeNumber(args.Words[1], -kTempoDifferenceLimit, kTempoDifferenceLimit);
    TCliSong opened(options, args.Words[0]);
    TTempoDialogState state;
    state.Displayed = static_cast<std::int16_t>(delta);
    opened.Session.ApplyTempo(state);
    return WriteInSourceFormat(opened, Target(args));
}

int RunTranspose(const TArgs& args, const TSongOptions& options) {
    const int semitones = WholeNumber(args.Words[1], -kTransposeLimit, kTransposeLimit);
    const bool intelligent = args.Has("--intelligent");
    // Without --intelligent, mode is 1 and intelligent is false.
    const int mode =
        intelligent ? WholeNumber(args.Value("--intelligent"), 1, 4, "--intelligent") : 1;
    TCliSong opened(options, args.Words[0]);
    opened.Session.Transpose(semitones, intelligent, mode);
    return WriteInSourceFormat(opened, Target(args));
}

// Registered during static initialization under the name the window's command table gives this
// command.
const TCliRegistration regTempo{{CliName(TCommand::EditTempo),
                                 "FILE DELTA",
                                 "shift every tempo by DELTA beats per minute",
                                 {OutOption()},
                                 TShared::Song,
                                 "DELTA: beats per minute, -40 .. +40.",
                                 RunTempo}};
const TCliRegistration regTranspose{
    {CliName(TCommand::EditTranspose),
     "FILE SEMITONES",
     "transpose the notes (drums stay)",
     {{"--intelligent", "MODE", "the intelligent transposition, MODE 1 .. 4"}, OutOption()},
     TShared::Song,
     "SEMITONES: -9 .. +9.",
     RunTranspose}};

} // namespace

} // namespace lv::cli
