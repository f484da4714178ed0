#pragma once

// The fixture folder of the test executable being built. Each test
// executable gets one small generated source that defines this function with
// its folder's absolute path; every other test source then compiles to the
// same object in any checkout, so a clone elsewhere reuses cached objects.
const char* kestrovaTestDataDir();

#define KESTROVA_TEST_DATA_DIR (kestrovaTestDataDir())
