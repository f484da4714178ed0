#pragma once

#include "runtime/RuntimeCreators.h"
#include "runtime/RuntimeEngine.h"
#include "runtime/tests/TestRenderer.h"

#include <memory>

namespace filecommandstest {

// The editing tools' engine of the tests, made with the engine: a fixture
// lists it before the engine's. Its selected characters are the test's to
// set.
class FileCommandsToolScope {
protected:
    FileCommandsToolScope()
    {
        RuntimeCreators::setToolEngineCreator([this](RuntimeEngine&) {
            auto made = std::make_unique<runtimetest::TestToolEngine>(toolJournal);
            tools = made.get();
            return made;
        });
    }
    ~FileCommandsToolScope() { RuntimeCreators::setToolEngineCreator(nullptr); }
    FileCommandsToolScope(const FileCommandsToolScope&) = delete;
    FileCommandsToolScope& operator=(const FileCommandsToolScope&) = delete;

    runtimetest::Journal toolJournal;
    runtimetest::TestToolEngine* tools = nullptr;
};

} // namespace filecommandstest
