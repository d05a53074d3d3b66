// The window tests run on Qt's offscreen platform unless another one is asked for. The
// application exists before any test and is destroyed after all of them, so Qt's own
// per-process objects (the input devices a key event asks for) are released at the end.
#include <gtest/gtest.h>

#include <QApplication>

#include "platform/InterfaceFont.h"

int main(int argc, char** argv) {
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM")) qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication app(argc, argv);
    UseInterfaceFont();  // the program's face, whatever the machine's default
    ::testing::InitGoogleTest(&argc, argv);
    return RUN_ALL_TESTS();
}
