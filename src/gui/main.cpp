// Lyrivox: the karaoke lyrics editor.
//   lyrivox [FILE]
// FILE (.mid or .kar) is opened at start. A second start hands its file to the
// running Lyrivox of the same user and ends.
//
// For looking at the window without a screen (scripts/screenshots):
//   --screenshot OUT.png   save a picture once the window is up, then quit
//   --shot NAME            first bring the window into a state or open a dialog
//   --lang de|en           this language, whatever the settings say
//   --settings FILE.ini    use this settings file instead of the user's
// These runs never talk to a running Lyrivox.
#include <QApplication>
#include <QDir>
#include <QFileInfo>
#include <QMessageBox>
#include <QTimer>
#include <cstdio>

#include "gui/AboutForm.h"
#include "gui/MainForm.h"
#include "gui/Screenshots.h"
#include "gui/SingleInstance.h"
#include "platform/MyRegistry.h"
#include "playback/MidiOutput.h"
#include "text/Messages.h"
#include "text/MessagesShell.h"

int main(int argc, char** argv) {
    QApplication app(argc, argv);
    QApplication::setApplicationName(lv::kAppTitle);
    QApplication::setOrganizationName("Sonarvell");
    QApplication::setApplicationDisplayName(lv::kAppTitle);
    QApplication::setWindowIcon(lv::ProgramIcon());

    lv::TMainFormSetup setup;
    QString file;
    QString screenshot;
    QString shot = "main";
    const QStringList args = QApplication::arguments();
    for (qsizetype i = 1; i < args.size(); ++i) {
        const QString& a = args[i];
        const bool hasValue = i + 1 < args.size();
        if (i <= 3 && a.compare(lv::kKeepController32Word, Qt::CaseInsensitive) == 0)
            setup.KeepInsertController32 = true;
        else if (a == "--screenshot" && hasValue)
            screenshot = QFileInfo(args[++i]).absoluteFilePath();
        else if (a == "--shot" && hasValue)
            shot = args[++i];
        else if (a == "--lang" && hasValue)
            setup.ForceLanguage = args[++i];
        else if (a == "--settings" && hasValue)
            setup.SettingsFile = QFileInfo(args[++i]).absoluteFilePath();
        else if (file.isEmpty() && !a.startsWith("--"))
            file = QFileInfo(a).absoluteFilePath();
    }
    if (!screenshot.isEmpty() && !lv::ScreenshotNames().contains(shot)) {
        std::fprintf(stderr, "unknown --shot %s; known: %s\n", qPrintable(shot),
                     qPrintable(lv::ScreenshotNames().join(' ')));
        return 2;
    }

    // One Lyrivox per user: a running one takes the file and comes to the front.
    lv::TSingleInstance instance;
    if (screenshot.isEmpty()) {
        const QString name = lv::TSingleInstance::ServerName();
        if (lv::TSingleInstance::HandOver(name, file)) return 0;
        instance.Listen(name);
    }

    // The program folder is the working folder, as the open dialog expects.
    QDir::setCurrent(QCoreApplication::applicationDirPath());

    lv::TMyRegistry::SetBoxReporter([](const std::string& text, const std::string& caption) {
        QMessageBox::warning(nullptr, QString::fromStdString(caption),
                             QString::fromStdString(text));
    });

    // Pictures are taken with the song playing into a capture port, so they
    // never depend on the machine's MIDI ports.
    lv::TCaptureOutput capture;
    if (!screenshot.isEmpty()) setup.MidiOutput = &capture;
    lv::TMainForm form(setup);
    QObject::connect(&instance, &lv::TSingleInstance::Started, &form, &lv::TMainForm::SecondStart);
    form.show();
    form.SelectMidiDevice();
    if (!file.isEmpty()) {
        QTimer::singleShot(0, &form, [&form, file] { form.OpenSong(file); });
    }
    if (!screenshot.isEmpty()) {
        QTimer::singleShot(
            300, &form, [&form, shot, screenshot] { lv::TakeScreenshot(form, shot, screenshot); });
    }
    return app.exec();
}
