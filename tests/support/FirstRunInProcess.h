#pragma once

#include <gtest/gtest.h>

#include <utility>

// Registrations into the process-wide factories and registries are taken
// once per process (a second one throws, by design). A test that makes such
// a registration runs in full the first time a repeated run
// (--gtest_repeat) reaches it and is skipped, saying why, on later rounds.
#define SKIP_UNLESS_FIRST_RUN_IN_PROCESS()                                                                    \
    do {                                                                                                      \
        static bool ranBefore = false;                                                                        \
        if (std::exchange(ranBefore, true))                                                                   \
            GTEST_SKIP() << "its registrations are taken once per process and were made in an earlier round"; \
    } while (false)
