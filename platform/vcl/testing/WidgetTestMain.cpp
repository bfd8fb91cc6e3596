// The main of widget test programs: the Qt application comes first, set up
// as the program sets it up, and goes after the forms it still owns.
#include <gtest/gtest.h>

#include "vcl/Application.h"
#include "vcl/QtApplication.h"

int main(int argc, char** argv) {
    ::testing::InitGoogleTest(&argc, argv);
    // Test discovery runs the program outside CTest's environment.
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM")) qputenv("QT_QPA_PLATFORM", "offscreen");
    vcl::GuardedApplication app(argc, argv);
    Application->Initialize();
    const int result = RUN_ALL_TESTS();
    Application->FreeForms();
    return result;
}
