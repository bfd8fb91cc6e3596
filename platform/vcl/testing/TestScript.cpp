// The scripted user for GoogleTest.
#include "TestScript.h"

#include <gtest/gtest.h>

namespace vcl::testing {

TestScript::TestScript() {
    SetReporter([](const QString& failure) { ADD_FAILURE() << failure.toStdString(); });
}

}  // namespace vcl::testing
