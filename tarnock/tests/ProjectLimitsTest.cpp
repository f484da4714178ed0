#include "tests/support/ChildLimits.h"
#include "tests/support/TempDir.h"
#include "tarnock/ProjectBudget.h"
#include "tarnock/ProjectFile.h"
#include "tarnock/TarnockFileError.h"
#include "tarnock/ZlibStream.h"
#include "tarnock/tests/ProjectContent.h"

#include <gtest/gtest.h>

#include <zlib.h>

#include <cstdint>
#include <string>

namespace {

constexpr std::size_t kLittleMemory = std::size_t{64} << 20;
// Processor time, not wall time, bounds each reader. The slowest row
// (inflating past the limit) takes about a second of it on a quiet machine
// and several on a busy one, where each page of its buffer is slow to come
// by; the limit holds at ten times that, and a reader that loops still ends.
constexpr unsigned kReaderCpuSeconds = 60;

// A small project whose content goes on with `zeros` more bytes, compressed
// piece by piece so that the test never holds the inflated content.
std::string Inflating(std::size_t zeros)
{
    z_stream stream{};
    deflateInit(&stream, 9);
    std::string out;
    char chunk[1 << 16];
    const std::string head = EmptyFramesContent(506, 415, 0);
    const std::string piece(1 << 20, '\0');
    auto feed = [&](const std::string& bytes, int flush) {
        stream.next_in = reinterpret_cast<Bytef*>(const_cast<char*>(bytes.data()));
        stream.avail_in = static_cast<uInt>(bytes.size());
        do {
            stream.next_out = reinterpret_cast<Bytef*>(chunk);
            stream.avail_out = sizeof chunk;
            deflate(&stream, flush);
            out.append(chunk, sizeof chunk - stream.avail_out);
        } while (stream.avail_out == 0);
    };
    feed(head, Z_NO_FLUSH);
    for (std::size_t done = 0; done < zeros; done += piece.size())
        feed(piece, Z_NO_FLUSH);
    feed(std::string(), Z_FINISH);
    deflateEnd(&stream);
    return out;
}

} // namespace

TEST(ProjectLimits, FilesAskingForTooMuchAreRefusedAtOnceWithLittleMemory)
{
    if (!ChildLimits::Available())
        GTEST_SKIP() << "address-space limits mean nothing under a sanitizer";
    struct Row {
        const char* name;
        std::string file;
        const char* refusal; // empty: the project opens
        std::size_t memory = kLittleMemory;
    } rows[] = {
        {"a huge animation", CompressStream(EmptyFramesContent(65535, 2048, 1), 9), "256 MiB"},
        {"wide thumbnails for many frames", CompressStream(EmptyFramesContent(65535, 1, 100), 9), "256 MiB"},
        {"thumbnails for very many frames", CompressStream(EmptyFramesContent(506, 415, 30000), 9), "256 MiB"},
        // Inflating stops once the content could no longer open. The
        // content's buffer doubles as it grows: its last growth holds the
        // half it had beside the whole, so the child needs half as much
        // again (inflating all of it would need three times as much).
        {"content that inflates past the limit", Inflating(std::size_t{160} << 20), "134217728",
         ProjectBudget::kMaxContentBytes + ProjectBudget::kMaxContentBytes / 2 + kLittleMemory},
        {"an ordinary project", CompressStream(EmptyFramesContent(506, 415, 200), 9), ""},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.name);
        const std::string refusal = row.refusal;
        const int result = ChildLimits::RunReader<TarnockFileError>(row.memory, kReaderCpuSeconds, "big.tnk", refusal, [&] {
            LoadProjectFromBytes(row.file, "big.tnk");
            return 1;
        });
        EXPECT_EQ(result, refusal.empty() ? 1 : 0);
    }
}

TEST(ProjectLimits, TheBudgetCountsPicturesRecordsAndRenders)
{
    ProjectBudget budget;
    budget.AddAnimation(506, 415);
    EXPECT_EQ(budget.Bytes(), ProjectBudget::kAnimationPictures * 1520 * 415); // rows of 1518 bytes padded to 1520
    EXPECT_THROW(budget.AddRecords(std::uint64_t{1} << 40, std::uint64_t{1} << 40), ProjectBudget::Exceeded);
    EXPECT_THROW(budget.AddThumbnailRenders(ProjectBudget::kMaxThumbnailPixels, 2), ProjectBudget::Exceeded);
    const std::uint64_t before = budget.Bytes();
    budget.AddRecords(10, 100);
    EXPECT_EQ(budget.Bytes(), before + 1000);
}

// The editor asks ProjectOpenProblem before it makes a project larger: the
// largest change it accepts gives a file the reader opens, and one pixel
// more is refused by both, with the reader's own words.
TEST(ProjectLimits, TheLargestSizeTheEditorAcceptsOpensAndOneMoreIsRefused)
{
    TarnockProject project;
    project.Back.Bitmap = platform::ui::Image(300, 200);
    project.Back.Bitmap.fill(platform::ui::Color::white());
    project.Back.Present = true;
    project.Frames.resize(25);
    for (TFigures& frame : project.Frames) {
        frame.SetCount(2);
        for (int i = 0; i < 2; ++i) {
            frame[i].SetFigureType(project.FigureTypes, 1);
            frame[i].PlaceHandles(project.FigureTypes, {100.0f + 50.0f * static_cast<float>(i), 100.0f});
        }
    }
    constexpr int kWidth = 10000;
    int accepted = 10, refused = kWidth + 1;
    while (refused - accepted > 1) {
        const int middle = (accepted + refused) / 2;
        (ProjectOpenProblem(project, ProjectChange::Resized(project, kWidth, middle)) ? refused : accepted) = middle;
    }
    ASSERT_LE(refused, kWidth);
    const auto resized = [&](int height) {
        TarnockProject copy;
        copy.Back = project.Back;
        copy.Back.Resize(kWidth, height);
        copy.AnimationWidth = kWidth;
        copy.AnimationHeight = height;
        copy.Frames = project.Frames;
        return copy;
    };
    {
        const TarnockProject largest = resized(accepted);
        EXPECT_EQ(ProjectOpenProblem(largest, ProjectChange::Keeping(largest)), std::nullopt);
        const TarnockProject opened = ReadProjectContent(BuildProjectContent(largest), "largest.tnk");
        EXPECT_EQ(opened.AnimationHeight, accepted);
        EXPECT_EQ(opened.Frames.size(), project.Frames.size());
        EXPECT_TRUE(opened.Back.Present);
    }
    const TarnockProject beyond = resized(refused);
    const auto problem = ProjectOpenProblem(beyond, ProjectChange::Keeping(beyond));
    ASSERT_TRUE(problem.has_value());
    try {
        ReadProjectContent(BuildProjectContent(beyond), "beyond.tnk");
        ADD_FAILURE() << "opened a project the editor refuses to make";
    } catch (const TarnockFileError& e) {
        EXPECT_NE(std::string(e.what()).find(*problem), std::string::npos) << e.what();
    }

}

// Next Frame asks the same: the last frame it stores opens, one more is
// refused by both.
TEST(ProjectLimits, TheLastFrameTheEditorStoresOpensAndOneMoreIsRefused)
{
    TarnockProject project;
    const auto problemWith = [&](std::size_t frames) {
        project.Frames.resize(frames);
        return ProjectOpenProblem(project, ProjectChange::Keeping(project));
    };
    std::size_t accepted = 1, refused = std::size_t{1} << 20;
    ASSERT_TRUE(problemWith(refused).has_value());
    while (refused - accepted > 1) {
        const std::size_t middle = (accepted + refused) / 2;
        (problemWith(middle) ? refused : accepted) = middle;
    }
    ASSERT_EQ(problemWith(accepted), std::nullopt);
    const auto appending = ProjectOpenProblem(project, ProjectChange::WithFrame(project, project.Frames[0], -1));
    EXPECT_TRUE(appending.has_value()) << "appending is counted as the file holding one more";
    EXPECT_EQ(appending, problemWith(refused));
    project.Frames.resize(accepted);
    EXPECT_EQ(ReadProjectContent(BuildProjectContent(project), "last.tnk").Frames.size(), accepted);
    project.Frames.resize(refused);
    EXPECT_THROW(ReadProjectContent(BuildProjectContent(project), "beyond.tnk"), TarnockFileError);
}
