#include "tarnock/lite/LiteProject.h"

#include "tests/support/ChildLimits.h"
#include "platform/os/ByteWriter.h"
#include "tarnock/TarnockFileError.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <string>

using namespace tarnocklite;

namespace {

// No background, the size, then `frames` frames of no stickmen.
std::string Project(std::int32_t width, std::int32_t height, std::int32_t frames)
{
    platform::os::ByteWriter out;
    out.writeU8(0);
    out.writeI32(width);
    out.writeI32(height);
    out.writeI32(frames);
    out.writeZeros(static_cast<std::size_t>(frames));
    return out.take();
}

} // namespace

TEST(LiteProjectLimits, FilesAskingForTooMuchAreRefusedAtOnceWithLittleMemory)
{
    if (!ChildLimits::Available())
        GTEST_SKIP() << "address-space limits mean nothing under a sanitizer";
    struct Row {
        const char* name;
        std::string file;
        const char* refusal; // empty: the project opens
    } rows[] = {
        {"a huge animation", Project(16384, 8192, 1), "256 MiB"},
        {"thumbnails for 100,000 frames", Project(506, 362, 100000), "256 MiB"},
        {"full-size renders of many large frames", Project(1000, 1000, 3000), "2147483648 pixels"},
        {"an ordinary project", Project(506, 362, 500), ""},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.name);
        const std::string refusal = row.refusal;
        const int result = ChildLimits::RunReader<TarnockFileError>(std::size_t{64} << 20, 5, "big.stk", refusal, [&] {
            ReadLiteProject(row.file, "big.stk");
            return 1;
        });
        EXPECT_EQ(result, refusal.empty() ? 1 : 0);
    }
}
