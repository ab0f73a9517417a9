#pragma once
// The one QApplication of the window tests (offscreen), shared by every file.
#include <QApplication>

namespace lvtest {

inline QApplication& GuiApp() {
    if (auto* app = qobject_cast<QApplication*>(QCoreApplication::instance())) return *app;
    static int argc = 1;
    static char name[] = "test_gui_main";
    static char* argv[] = {name, nullptr};
    qputenv("QT_QPA_PLATFORM", "offscreen");
    return *new QApplication(argc, argv);
}

} // namespace lvtest
