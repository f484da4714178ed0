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

// The editor asks LiteOpenProblem before it makes a project larger: the
// last frame Next Frame stores gives a file the reader opens, one more is
// refused by both, in the reader's words. Every frame's thumbnail is made
// from a full-size picture on opening, so the larger the animation, the
// fewer the frames.
TEST(LiteProjectLimits, TheLastFrameTheEditorStoresOpensAndOneMoreIsRefused)
{
    const struct {
        std::int32_t width, height;
        bool background;
    } sizes[] = {{1920, 1080, true}, {4000, 4000, false}};
    for (const auto& size : sizes) {
        SCOPED_TRACE(std::to_string(size.width) + " x " + std::to_string(size.height));
        LiteProject project;
        project.AnimationWidth = size.width;
        project.AnimationHeight = size.height;
        if (size.background) {
            project.Back.Bitmap = platform::ui::Image(size.width, size.height);
            project.Back.Bitmap.fill(platform::ui::Color::white());
            project.Back.Present = true;
        }
        LiteShape shape = LiteShape::Of(project);
        std::uint64_t accepted = 1, refused = std::uint64_t{1} << 20;
        while (refused - accepted > 1) {
            shape.Frames = (accepted + refused) / 2;
            (LiteOpenProblem(shape) ? refused : accepted) = shape.Frames;
        }
        project.Frames.resize(accepted);
        EXPECT_EQ(ReadLiteProject(BuildLiteProject(project), "last.tnk").Frames.size(), accepted);
        shape.Frames = refused;
        const auto problem = LiteOpenProblem(shape);
        ASSERT_TRUE(problem.has_value());
        project.Frames.resize(refused);
        try {
            ReadLiteProject(BuildLiteProject(project), "beyond.tnk");
            ADD_FAILURE() << "opened a project the editor refuses to make";
        } catch (const TarnockFileError& e) {
            EXPECT_NE(std::string(e.what()).find(*problem), std::string::npos) << e.what();
        }
    }
}
