#pragma once
// The options every song command shares. Without them the CLI uses the
// defaults of the settings table, never the user's saved settings, so a
// script gets the same result on every machine.
#include <string>

#include "CliOptions.h"
#include "model/Song.h"
#include "text/UserDialogs.h"

namespace lv::cli {

struct TSongOptions {
    TConfiguration Config;
    std::string Language = "Englisch";
    bool AnswerYes =
        false; // --yes: questions are answered Yes (default: No, which changes nothing)
};

// The options of opening a song (--melody-channel, ..., --lang, --yes).
const AOptions& SongOptionTable();
// --lang alone, for the commands that open no song.
const AOptions& LanguageOptionTable();
// The shared options found in args; EUsage for a bad value.
TSongOptions SongOptionsFrom(const TArgs& args);

// Prints messages on stderr, naming the program and the file they are about,
// and answers questions from the options; never waits.
class TCliDialogs : public TUserDialogs {
  public:
    explicit TCliDialogs(bool answerYes, std::string subject = "")
        : AnswerYes(answerYes), Subject(std::move(subject)) {}
    void Message(const std::string& text, const std::string& caption) override;
    bool AskYesNo(const std::string& text, const std::string& caption) override;
    bool AnswerYes;
    std::string Subject; // the file the messages are about; empty: none
};

// Applies the options to a song before it is opened.
void ApplySongOptions(const TSongOptions& options, TSong& song);

} // namespace lv::cli
