// lyrivox-cli: the program's core without a window.
#include <string>
#include <vector>

#include "CliCommand.h"
#include "CliPlatform.h"

int main(int argc, char** argv) {
    lv::cli::RememberCommandLine(argc, argv);
    return lv::cli::RunCommandLine(std::vector<std::string>(argv + 1, argv + argc));
}
