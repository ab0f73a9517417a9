// lyrivox-cli play FILE [--port PORT] [--from MS]: plays a song on a MIDI port;
// Ctrl-C stops it with all notes off. lyrivox-cli ports: lists the ports, the
// built-in synthesizer last.
#include "CliCommand.h"
#include "CliPlatform.h"

namespace lv::cli {

namespace {

const TCliRegistration regPlay{
    {"play",
     "FILE",
     "play a song on a MIDI port (Ctrl-C stops)",
     {{"--port", "PORT", "the number \"ports\" shows, or a part of the port's name"},
      {"--from", "MS", "start MS milliseconds into the song"}},
     TShared::Song,
     "",
     RunPlay}};
const TCliRegistration regPorts{
    {"ports", "", "list the MIDI output ports", {}, TShared::Language, "", RunPorts}};

} // namespace

} // namespace lv::cli
