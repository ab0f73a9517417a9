// lyrivox-cli without the platform: the commands that need a MIDI port, the
// synthesizer or an office converter run in lyrivox-cli-full.
#include "CliPlatform.h"

namespace lv::cli {

int RunPlay(const TArgs&, const TSongOptions&) {
    return RunInFullProgram();
}

int RunPorts(const TArgs&, const TSongOptions&) {
    return RunInFullProgram();
}

std::unique_ptr<TOfficeConverter> OfficeConverter(const std::string&) {
    return nullptr;
}

} // namespace lv::cli
