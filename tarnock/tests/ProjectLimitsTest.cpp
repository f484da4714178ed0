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
