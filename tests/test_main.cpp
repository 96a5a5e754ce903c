// Test entry: starts the module's application object as the host does after
// loading the module, runs the tests, and stops it again.
#include <gtest/gtest.h>

#include "ZynModuleApp.h"

int main(int argc, char** argv) {
    ::testing::InitGoogleTest(&argc, argv);
    if (!ZynStartModuleApps()) return 2;
    int rc = RUN_ALL_TESTS();
    ZynStopModuleApps();
    return rc;
}
