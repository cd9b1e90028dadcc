// Test entry point for widget suites: a virtual X display when there is one (the stage
// needs OpenGL), Qt's offscreen platform otherwise; settings in a folder of its own.
#include "toolkit/Clipboard.h"

#include <QApplication>
#include <QTemporaryDir>

#include <gtest/gtest.h>

#include <dlfcn.h>

int main(int argc, char* argv[])
{
    // Keep Mesa's driver loaded until the process ends: unloaded at exit, its one-time
    // allocations would show up as leaks without a name.
    dlopen(TALVEX_MESA_DRIVER, RTLD_NOW | RTLD_NODELETE);
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM"))
        qputenv("QT_QPA_PLATFORM", qEnvironmentVariableIsEmpty("DISPLAY") ? "offscreen" : "xcb");
    // Settings of our own, apart from the user's and from other test processes.
    QTemporaryDir config;
    qputenv("XDG_CONFIG_HOME", config.path().toLocal8Bit());
    QApplication app(argc, argv);
    // Tests side by side under one display keep their clipboards apart.
    CClipboard::KeepInProcess();
    ::testing::InitGoogleTest(&argc, argv);
    return RUN_ALL_TESTS();
}
