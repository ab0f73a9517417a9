#pragma once
// The main window of a window test keeps everything in one temporary folder:
// its settings file there and the folder standing in for the program's own.
#include <QString>
#include <string>

#include "gui/MainForm.h"

namespace lvtest {

// English as the system's language unless a test sets another.
inline lv::TMainFormSetup MainFormSetupIn(const std::string& dir) {
    lv::TMainFormSetup setup;
    setup.SettingsFile = QString::fromStdString(dir + "/Lyrivox.ini");
    setup.ProgramFolder = QString::fromStdString(dir);
    setup.SystemLanguage = "English";
    return setup;
}

} // namespace lvtest
