#pragma once
// Pictures of the window and its dialogs for looking at them without a
// screen (scripts/screenshots runs the program under a virtual display).
#include <QString>
#include <QStringList>

namespace lv {

class TMainForm;

// The names --shot accepts.
QStringList ScreenshotNames();

// Brings the window into the named state (or opens the named dialog), saves a
// picture of it to outFile and ends the program with 0 (1 when the picture
// could not be taken). Called once the window is shown with its song.
void TakeScreenshot(TMainForm& form, const QString& name, const QString& outFile);

} // namespace lv
