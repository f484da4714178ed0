#include "pelmorra/ArchiveReader.h"
#include "pelmorra/ArchiveWriter.h"
#include "pelmorra/CLzwEncoder.h"
#include "pelmorra/CPelmorraDoc.h"
#include "pelmorra/DocumentError.h"

#include "pelmorra/tests/FrameTestHelpers.h"
#include "tests/support/ChildLimits.h"
#include "tests/support/TempDir.h"

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <filesystem>
#include <string>
#include <vector>

namespace {

using Bytes = std::vector<uint8_t>;
using frametest::picture;
using frametest::readBytes;
using ::testing::HasSubstr;

void writeBytes(const std::filesystem::path& file, const Bytes& bytes)
{
    TempDir::writeFile(file, std::string(bytes.begin(), bytes.end()));
}

void put16(Bytes& out, unsigned value)
{
    out.push_back(static_cast<uint8_t>(value));
    out.push_back(static_cast<uint8_t>(value >> 8));
}

void put32(Bytes& out, uint32_t value)
{
    put16(out, value & 0xFFFF);
    put16(out, value >> 16);
}

// A file header with the signature in its one-byte-length form.
Bytes fileHeader(const std::string& signature, unsigned count, unsigned width, unsigned height, unsigned delay)
{
    Bytes out{static_cast<uint8_t>(signature.size())};
    out.insert(out.end(), signature.begin(), signature.end());
    put16(out, count);
    put16(out, width);
    put16(out, height);
    put16(out, delay);
    return out;
}

void appendRecord(Bytes& out, unsigned delay, const Bytes& data)
{
    put16(out, delay);
    put32(out, static_cast<uint32_t>(data.size()));
    out.insert(out.end(), data.begin(), data.end());
}

std::unique_ptr<CPelmorraDoc> newDocument(int width = 160, int height = 120)
{
    auto doc = std::make_unique<CPelmorraDoc>();
    doc->SetNewSizePrompt([=](int& w, int& h) {
        w = width;
        h = height;
    });
    doc->OnNewDocument();
    return doc;
}

// The document's state as text, to check that a failure changed nothing.
std::string describe(const CPelmorraDoc& doc)
{
    std::string text = std::to_string(doc.GetSize().width) + "x" + std::to_string(doc.GetSize().height) + " delay "
                       + std::to_string(doc.GetDefaultDelay()) + (doc.IsModified() ? " modified" : "");
    for (size_t i = 0; i < doc.GetFrameCount(); ++i) {
        text += "\nframe delay " + std::to_string(doc.GetFrameDelay(i));
        for (const std::string& row : picture(*doc.GetFrameBitmap(i)))
            text += "\n" + row;
    }
    return text;
}

TEST(DocumentTest, NewDocumentWithThePresetSize)
{
    CPelmorraDoc doc;
    int askedWidth = 0, askedHeight = 0;
    doc.SetNewSizePrompt([&](int& w, int& h) {
        askedWidth = w; // a cancelled dialog leaves the preset
        askedHeight = h;
    });
    EXPECT_TRUE(doc.OnNewDocument());
    EXPECT_EQ(askedWidth, 160);
    EXPECT_EQ(askedHeight, 120);
    EXPECT_EQ(doc.GetSize(), (FrameSize{160, 120}));
    ASSERT_EQ(doc.GetFrameCount(), 1u);
    EXPECT_EQ(doc.GetDefaultDelay(), 20);
    EXPECT_EQ(doc.GetFrameDelay(0), 0);
    EXPECT_FALSE(doc.IsModified());
    for (uint8_t byte : doc.GetFrameBitmap(0)->bits())
        ASSERT_EQ(byte, 0xFF);
}

TEST(DocumentTest, NewDocumentSizeLimits)
{
    struct Case {
        int width, height;
        bool accepted;
    };
    const Case cases[] = {{8, 8, true},     {1024, 1024, true}, {7, 100, false},
                          {100, 7, false},  {1025, 10, false},  {10, 1025, false}};
    for (const Case& c : cases) {
        SCOPED_TRACE(std::to_string(c.width) + " x " + std::to_string(c.height));
        auto doc = newDocument(40, 30);
        doc->AddFrame();
        doc->SetNewSizePrompt([&](int& w, int& h) {
            w = c.width;
            h = c.height;
        });
        if (c.accepted) {
            doc->OnNewDocument();
            EXPECT_EQ(doc->GetSize(), (FrameSize{c.width, c.height}));
            EXPECT_EQ(doc->GetFrameCount(), 1u);
        } else {
            EXPECT_THROW(doc->OnNewDocument(), std::invalid_argument);
            EXPECT_EQ(doc->GetSize(), (FrameSize{40, 30}));
            EXPECT_EQ(doc->GetFrameCount(), 2u);
        }
    }
}

TEST(DocumentTest, FrameListOperations)
{
    auto doc = newDocument(16, 8);
    doc->GetFrameBitmap(0)->SetPixel(0, 0, false); // marks frame A

    EXPECT_EQ(doc->AddFrame(), 1u);
    EXPECT_TRUE(doc->IsModified());
    doc->GetFrameBitmap(1)->SetPixel(1, 0, false); // frame B
    doc->SetModifiedFlag(false);

    doc->InsertFrame(1); // A, new, B
    EXPECT_TRUE(doc->IsModified());
    ASSERT_EQ(doc->GetFrameCount(), 3u);
    EXPECT_FALSE(doc->GetFrameBitmap(0)->GetPixel(0, 0));
    EXPECT_EQ(picture(*doc->GetFrameBitmap(1)), picture(CFrameBitmap(16, 8)));
    EXPECT_FALSE(doc->GetFrameBitmap(2)->GetPixel(1, 0));

    doc->InsertFrame(3); // not a valid index: at the front
    ASSERT_EQ(doc->GetFrameCount(), 4u);
    EXPECT_TRUE(doc->GetFrameBitmap(0)->GetPixel(0, 0));
    EXPECT_FALSE(doc->GetFrameBitmap(1)->GetPixel(0, 0));

    doc->SetModifiedFlag(false);
    doc->DeleteFrame(1); // frame A goes
    EXPECT_TRUE(doc->IsModified());
    ASSERT_EQ(doc->GetFrameCount(), 3u);
    EXPECT_FALSE(doc->GetFrameBitmap(2)->GetPixel(1, 0));
    EXPECT_THROW(doc->DeleteFrame(3), std::out_of_range);
    EXPECT_EQ(doc->GetFrameCount(), 3u);

    EXPECT_EQ(doc->GetFrameBitmap(3), nullptr);
    EXPECT_EQ(std::as_const(*doc).GetFrameBitmap(99), nullptr);
    EXPECT_EQ(doc->GetFrameDelay(3), 0);

    doc->DeleteContents();
    EXPECT_EQ(doc->GetFrameCount(), 0u);
}

TEST(DocumentTest, DelaysAndTheModifiedFlag)
{
    auto doc = newDocument();
    doc->SetFrameDelay(0, 7);
    EXPECT_EQ(doc->GetFrameDelay(0), 7);
    EXPECT_TRUE(doc->IsModified());

    doc->SetModifiedFlag(false);
    doc->SetFrameDelay(0, 7); // unchanged: stays unmodified
    EXPECT_FALSE(doc->IsModified());

    doc->SetDefaultDelay(35); // an earlier change ...
    doc->SetFrameDelay(0, 7); // ... is not forgotten by an equal delay
    EXPECT_TRUE(doc->IsModified());
    EXPECT_EQ(doc->GetDefaultDelay(), 35);

    doc->SetModifiedFlag(false);
    doc->SetFrameDelay(5, 9); // no such frame
    EXPECT_FALSE(doc->IsModified());
    EXPECT_EQ(doc->GetFrameDelay(5), 0);
}

TEST(DocumentTest, SavedFileHasTheDocumentedLayout)
{
    TempDir dir;
    auto doc = newDocument(); // 160 x 120
    doc->AddFrame();
    doc->AddFrame();
    doc->SetFrameDelay(1, 9);
    doc->GetFrameBitmap(2)->SetPixel(0, 0, false);
    doc->OnSaveDocument(dir / "three.pmr");
    EXPECT_FALSE(doc->IsModified());

    const Bytes file = readBytes(dir / "three.pmr");
    ASSERT_EQ(file.size(), 7238u); // 1 + 11 + 8 + 3 x (6 + 2400)
    Bytes expected = fileHeader("PELMOrrA001", 3, 160, 120, 20);
    Bytes white(2400, 0xFF);
    Bytes marked = white;
    marked[0] = 0x7F;
    appendRecord(expected, 0, white);
    appendRecord(expected, 9, white);
    appendRecord(expected, 0, marked);
    EXPECT_EQ(file, expected);
}

TEST(DocumentTest, ReadsTheHandMadeFileAndWritesItBackByteForByte)
{
    TempDir dir;
    CPelmorraDoc doc;
    doc.OnOpenDocument(frametest::dataFile("pmr/two_frames_24x10.pmr"));
    EXPECT_FALSE(doc.IsModified());
    EXPECT_EQ(doc.GetSize(), (FrameSize{24, 10}));
    EXPECT_EQ(doc.GetDefaultDelay(), 15);
    ASSERT_EQ(doc.GetFrameCount(), 2u);
    EXPECT_EQ(doc.GetFrameDelay(0), 0);
    EXPECT_EQ(doc.GetFrameDelay(1), 7);
    CFrameBitmap first(24, 10), second(24, 10);
    frametest::fillPattern(first, frametest::fixtureFrame1);
    frametest::fillPattern(second, frametest::fixtureFrame2);
    EXPECT_EQ(picture(*doc.GetFrameBitmap(0)), picture(first));
    EXPECT_EQ(picture(*doc.GetFrameBitmap(1)), picture(second));

    doc.OnSaveDocument(dir / "again.pmr");
    EXPECT_EQ(readBytes(dir / "again.pmr"), readBytes(frametest::dataFile("pmr/two_frames_24x10.pmr")));
}

TEST(DocumentTest, OlderCompressedFileLoadsTheSameFramesAndSavesAsCurrent)
{
    TempDir dir;
    CPelmorraDoc current, old;
    current.OnOpenDocument(frametest::dataFile("pmr/two_frames_24x10.pmr"));
    old.OnOpenDocument(frametest::dataFile("pmr/two_frames_24x10_old.pmr"));
    EXPECT_EQ(describe(old), describe(current));

    old.OnSaveDocument(dir / "upgraded.pmr");
    EXPECT_EQ(readBytes(dir / "upgraded.pmr"), readBytes(frametest::dataFile("pmr/two_frames_24x10.pmr")));
}

TEST(DocumentTest, RoundTripsEverySizeClass)
{
    TempDir dir;
    for (auto [width, height] : {std::pair{8, 8}, {24, 10}, {100, 9}, {17, 8}, {1024, 1024}}) {
        SCOPED_TRACE(std::to_string(width) + " x " + std::to_string(height));
        auto doc = newDocument(width, height);
        doc->AddFrame();
        frametest::fillRandom(*doc->GetFrameBitmap(0), 1);
        frametest::fillRandom(*doc->GetFrameBitmap(1), 2);
        doc->SetFrameDelay(1, 250);
        doc->SetDefaultDelay(65535);
        doc->OnSaveDocument(dir / "doc.pmr");

        const Bytes file = readBytes(dir / "doc.pmr");
        const size_t record = CFrameBitmap::RecordSize(width, height);
        ASSERT_EQ(file.size(), 20 + 2 * (6 + record));
        EXPECT_EQ(file[22] | file[23] << 8 | file[24] << 16 | file[25] << 24, static_cast<int>(record));

        CPelmorraDoc loaded;
        loaded.OnOpenDocument(dir / "doc.pmr");
        EXPECT_EQ(describe(loaded), describe(*doc)); // saving cleared the modified flag
    }
}

TEST(DocumentTest, FillerBytesAndPaddingBitsAreIgnored)
{
    // 8 x 2: rows take 4 bytes, records 6.
    Bytes file = fileHeader("PELMOrrA001", 2, 8, 2, 20);
    appendRecord(file, 3, {0x00, 0x77, 0x0F, 0x55, 0x12, 0x34}); // filler 12 34 and padding bits
    appendRecord(file, 4, {0xF0, 0x00, 0xAA, 0x00, 0x99, 0x99});
    TempDir dir;
    writeBytes(dir / "odd.pmr", file);

    CPelmorraDoc doc;
    doc.OnOpenDocument(dir / "odd.pmr");
    ASSERT_EQ(doc.GetFrameCount(), 2u);
    EXPECT_EQ(doc.GetFrameDelay(1), 4); // the second record starts where the first ends
    EXPECT_EQ(picture(*doc.GetFrameBitmap(0)), (std::vector<std::string>{"########", "####...."}));
    EXPECT_EQ(picture(*doc.GetFrameBitmap(1)), (std::vector<std::string>{"....####", ".#.#.#.#"}));

    // Saved again, padding and filler come out clean.
    doc.OnSaveDocument(dir / "clean.pmr");
    Bytes expected = fileHeader("PELMOrrA001", 2, 8, 2, 20);
    appendRecord(expected, 3, {0x00, 0xFF, 0x0F, 0xFF, 0, 0});
    appendRecord(expected, 4, {0xF0, 0xFF, 0xAA, 0xFF, 0, 0});
    EXPECT_EQ(readBytes(dir / "clean.pmr"), expected);
}

TEST(DocumentTest, CompressedRecordMayBeLongerThanTheFrame)
{
    // An 8 x 1 frame (record size 3) as a stream with trailing bytes.
    CFrameBitmap frame(8, 1);
    frametest::fillPattern(frame, [](int x, int) { return x % 3 != 0; });
    CLzwEncoder encoder;
    Bytes stream;
    encoder.encode(frame.bits(), 8, 8, 1, stream);
    ASSERT_GT(stream.size(), 3u);
    stream.insert(stream.end(), {0xDE, 0xAD});

    Bytes file = fileHeader("PELMOrrA000", 1, 8, 1, 20);
    appendRecord(file, 5, stream);
    TempDir dir;
    writeBytes(dir / "old.pmr", file);
    CPelmorraDoc doc;
    doc.OnOpenDocument(dir / "old.pmr");
    EXPECT_EQ(picture(*doc.GetFrameBitmap(0)), picture(frame));
    EXPECT_EQ(doc.GetFrameDelay(0), 5);
}

TEST(DocumentTest, ReadsEveryFormOfTheArchivedSignature)
{
    auto wide = [](const std::string& text) {
        Bytes out;
        for (char c : text)
            put16(out, static_cast<uint8_t>(c));
        return out;
    };
    const std::string sig = "PELMOrrA001";
    struct Case {
        const char* name;
        Bytes prefix;
        bool accepted;
    };
    Bytes u16Form{0xFF, 11, 0};
    u16Form.insert(u16Form.end(), sig.begin(), sig.end());
    Bytes u32Form{0xFF, 0xFF, 0xFF, 11, 0, 0, 0};
    u32Form.insert(u32Form.end(), sig.begin(), sig.end());
    Bytes wideForm{0xFF, 0xFE, 0xFF, 11};
    Bytes wideChars = wide(sig);
    wideForm.insert(wideForm.end(), wideChars.begin(), wideChars.end());
    Bytes wideLongForm{0xFF, 0xFE, 0xFF, 0xFF, 11, 0};
    wideLongForm.insert(wideLongForm.end(), wideChars.begin(), wideChars.end());
    Bytes otherWide{0xFF, 0xFE, 0xFF, 11};
    Bytes otherChars = wide("PELMOrrA002");
    otherWide.insert(otherWide.end(), otherChars.begin(), otherChars.end());
    Bytes hugeLength{0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0x7F};

    const Case cases[] = {
        {"u16 length", u16Form, true},
        {"u32 length", u32Form, true},
        {"16-bit characters", wideForm, true},
        {"16-bit characters with a u16 length", wideLongForm, true},
        {"another signature in 16-bit characters", otherWide, false},
        {"a length past the end of the file", hugeLength, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        Bytes file = c.prefix;
        put16(file, 1);
        put16(file, 8);
        put16(file, 1);
        put16(file, 20);
        appendRecord(file, 0, {0x0F, 0xFF, 0x00});
        ArchiveReader ar(file);
        CPelmorraDoc doc;
        if (c.accepted) {
            ASSERT_NO_THROW(doc.Serialize(ar));
            EXPECT_EQ(picture(*doc.GetFrameBitmap(0)), (std::vector<std::string>{"####...."}));
        } else {
            EXPECT_THROW(doc.Serialize(ar), DocumentError);
        }
    }
}

TEST(DocumentTest, WritesShortStringsInTheOneByteForm)
{
    ArchiveWriter ar;
    ar.WriteString("PELMOrrA001");
    ar.WriteString(std::string(300, 'x'));
    const Bytes& out = ar.bytes();
    ASSERT_EQ(out.size(), 12u + 3u + 300u);
    EXPECT_EQ(out[0], 11);
    EXPECT_EQ(out[12], 0xFF);
    EXPECT_EQ(out[13] | out[14] << 8, 300);
    ArchiveReader back(out);
    EXPECT_EQ(back.ReadString(), "PELMOrrA001");
    EXPECT_EQ(back.ReadString(), std::string(300, 'x'));
}

TEST(DocumentTest, RefusesBrokenFilesAndKeepsTheDocument)
{
    const Bytes good = readBytes(frametest::dataFile("pmr/two_frames_24x10.pmr"));
    const Bytes goodOld = readBytes(frametest::dataFile("pmr/two_frames_24x10_old.pmr"));
    auto withByte = [](Bytes bytes, size_t at, uint8_t value) {
        bytes[at] = value;
        return bytes;
    };
    auto cut = [](const Bytes& bytes, size_t size) { return Bytes(bytes.begin(), bytes.begin() + static_cast<long>(size)); };

    struct Case {
        const char* name;
        Bytes file;
        const char* problem;
    };
    const Case cases[] = {
        {"empty file", {}, "ends unexpectedly"},
        {"unknown signature", withByte(good, 11, '2'), "unknown signature"},
        {"no frames", withByte(good, 12, 0), "no frames"},
        {"width 0", withByte(good, 14, 0), "outside 1 to 1024"},
        {"height 0", withByte(good, 16, 0), "outside 1 to 1024"},
        {"width 1025", withByte(withByte(good, 14, 0x01), 15, 0x04), "outside 1 to 1024"},
        {"height above 1024", withByte(good, 17, 0x08), "outside 1 to 1024"},
        {"cut inside the header", cut(good, 15), "ends inside its header"},
        {"cut before the second record", cut(good, 20 + 56), "ends before frame 2 of 2"},
        {"cut inside the first record", cut(good, 20 + 30), "ends inside frame 1 of 2"},
        {"more records announced", withByte(good, 12, 3), "ends before frame 3 of 3"},
        // The first frame missing, not a guess from the bytes left.
        {"frame count damaged to 65535", withByte(withByte(good, 12, 0xFF), 13, 0xFF),
         "the file ends before frame 3 of 65535"},
        {"four frames counted as 65535", [] {
             Bytes b = fileHeader("PELMOrrA001", 0xFFFF, 24, 10, 20);
             for (int k = 0; k < 4; ++k)
                 appendRecord(b, 0, Bytes(CFrameBitmap::RecordSize(24, 10), 0xFF));
             return b;
         }(), "the file ends before frame 5 of 65535"},
        {"compressed record cut", cut(goodOld, goodOld.size() - 1), "ends inside frame 2 of 2"},
        {"compressed stream damaged", withByte(goodOld, 26, 0xFF), "frame 1 of 2 is damaged"},
        // Stated sizes that do not match the data (the 24 x 10 frames take 50 bytes, 240 pixels).
        {"a record shorter than its frame", withByte(good, 22, 49),
         "frame 1 of 2 holds 49 bytes, but a frame of 24 x 10 pixels takes 50"},
        {"a record longer than its frame", withByte(good, 22, 51),
         "frame 1 of 2 holds 51 bytes, but a frame of 24 x 10 pixels takes 50"},
        {"width damaged to 1024", withByte(withByte(good, 14, 0x00), 15, 0x04),
         "frame 1 of 2 holds 50 bytes, but a frame of 1024 x 10 pixels takes 1280"},
        {"width and height damaged to 1024",
         withByte(withByte(withByte(withByte(good, 14, 0x00), 15, 0x04), 16, 0x00), 17, 0x04),
         "frame 1 of 2 holds 50 bytes, but a frame of 1024 x 1024 pixels takes 131072"},
        {"width damaged to 8", withByte(good, 14, 8), "frame 1 of 2 holds 50 bytes, but a frame of 8 x 10 pixels takes 30"},
        {"compressed, width damaged to 1024", withByte(withByte(goodOld, 14, 0x00), 15, 0x04),
         "frame 1 of 2 holds 240 pixels, but a frame of 1024 x 10 pixels has 10240"},
        {"compressed, height damaged to 20", withByte(goodOld, 16, 20),
         "frame 1 of 2 holds 240 pixels, but a frame of 24 x 20 pixels has 480"},
        {"compressed, width damaged to 8", withByte(goodOld, 14, 8), "more pixels than the frame (a frame of 8 x 10 pixels)"},
        {"frame count damaged to 1", withByte(good, 12, 1), "the file goes on for 56 bytes after frame 1, the last its header counts"},
        {"bytes after the last frame", [&] {
             Bytes b = good;
             b.push_back(0);
             return b;
         }(), "the file goes on for 1 bytes after frame 2"},
    };
    TempDir dir;
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        writeBytes(dir / "broken.pmr", c.file);
        auto doc = newDocument(16, 8);
        doc->GetFrameBitmap(0)->SetPixel(3, 3, false);
        doc->SetModifiedFlag();
        const std::string before = describe(*doc);
        try {
            doc->OnOpenDocument(dir / "broken.pmr");
            ADD_FAILURE() << "loaded";
        } catch (const DocumentError& e) {
            EXPECT_THAT(e.what(), HasSubstr((dir / "broken.pmr").string()));
            EXPECT_THAT(e.what(), HasSubstr(c.problem));
        }
        EXPECT_EQ(describe(*doc), before);
    }

    CPelmorraDoc doc;
    EXPECT_THROW(doc.OnOpenDocument(dir / "missing.pmr"), DocumentError);
    EXPECT_THROW(doc.OnOpenDocument(dir.path()), DocumentError);
}

TEST(DocumentTest, SavingRefusesMoreFramesThanTheFileCountHolds)
{
    TempDir dir;
    auto doc = newDocument(8, 8);
    doc->OnSaveDocument(dir / "doc.pmr");
    const Bytes before = readBytes(dir / "doc.pmr");
    while (doc->GetFrameCount() < 65535)
        doc->AddFrame();
    doc->OnSaveDocument(dir / "max.pmr"); // the largest count still fits
    CPelmorraDoc loaded;
    loaded.OnOpenDocument(dir / "max.pmr");
    EXPECT_EQ(loaded.GetFrameCount(), 65535u);

    doc->AddFrame();
    try {
        doc->OnSaveDocument(dir / "doc.pmr");
        ADD_FAILURE() << "saved 65536 frames";
    } catch (const DocumentError& e) {
        EXPECT_THAT(e.what(), HasSubstr("65536 frames"));
    }
    EXPECT_TRUE(doc->IsModified());
    EXPECT_EQ(readBytes(dir / "doc.pmr"), before); // the old file is untouched
    EXPECT_EQ(std::distance(std::filesystem::directory_iterator(dir.path()), {}), 2);
}

TEST(DocumentTest, FailedSaveKeepsTheOldFileAndLeavesNoTemporary)
{
    TempDir dir;
    auto doc = newDocument();
    std::filesystem::create_directory(dir / "folder.pmr");
    EXPECT_THROW(doc->OnSaveDocument(dir / "folder.pmr"), DocumentError);
    EXPECT_THROW(doc->OnSaveDocument(dir / "no-such-folder" / "doc.pmr"), DocumentError);
    EXPECT_TRUE(std::filesystem::is_directory(dir / "folder.pmr"));
    EXPECT_EQ(std::distance(std::filesystem::directory_iterator(dir.path()), {}), 1);
    EXPECT_EQ(std::distance(std::filesystem::directory_iterator(dir / "folder.pmr"), {}), 0);
}

TEST(DocumentTest, ImportInsertsSameSizeFramesBeforeTheCurrentOne)
{
    for (const char* file : {"pmr/two_frames_24x10.pmr", "pmr/two_frames_24x10_old.pmr"}) {
        SCOPED_TRACE(file);
        auto doc = newDocument(24, 10);
        for (int k = 1; k < 5; ++k) {
            doc->AddFrame();
            doc->GetFrameBitmap(static_cast<size_t>(k))->SetPixel(k, 0, false); // frame k marked at (k, 0)
        }
        doc->SetModifiedFlag(false);
        EXPECT_EQ(doc->ImportDocument(frametest::dataFile(file), 3), 2u);
        EXPECT_TRUE(doc->IsModified());
        EXPECT_EQ(doc->GetDefaultDelay(), 20);
        ASSERT_EQ(doc->GetFrameCount(), 7u);
        CFrameBitmap first(24, 10), second(24, 10);
        frametest::fillPattern(first, frametest::fixtureFrame1);
        frametest::fillPattern(second, frametest::fixtureFrame2);
        EXPECT_EQ(picture(*doc->GetFrameBitmap(3)), picture(first));
        EXPECT_EQ(picture(*doc->GetFrameBitmap(4)), picture(second));
        EXPECT_EQ(doc->GetFrameDelay(4), 7);
        EXPECT_FALSE(doc->GetFrameBitmap(2)->GetPixel(2, 0));
        EXPECT_FALSE(doc->GetFrameBitmap(5)->GetPixel(3, 0)); // the frame that was current
        EXPECT_FALSE(doc->GetFrameBitmap(6)->GetPixel(4, 0));
    }
}

TEST(DocumentTest, ImportOfAnotherSizeChangesNothing)
{
    auto doc = newDocument(24, 11);
    const std::string before = describe(*doc);
    EXPECT_EQ(doc->ImportDocument(frametest::dataFile("pmr/two_frames_24x10.pmr"), 0), 0u);
    EXPECT_EQ(describe(*doc), before);
}

TEST(DocumentTest, ImportReportsFileErrorsAndInsertsNothing)
{
    TempDir dir;
    Bytes file = readBytes(frametest::dataFile("pmr/two_frames_24x10_old.pmr"));
    file.resize(file.size() - 2); // the second frame is cut short
    writeBytes(dir / "cut.pmr", file);
    writeBytes(dir / "text.pmr", frametest::bytesOf("hello"));

    auto doc = newDocument(24, 10);
    const std::string before = describe(*doc);
    for (const char* name : {"cut.pmr", "text.pmr", "missing.pmr"}) {
        SCOPED_TRACE(name);
        try {
            doc->ImportDocument(dir / name, 0);
            ADD_FAILURE() << "imported";
        } catch (const DocumentError& e) {
            EXPECT_THAT(e.what(), HasSubstr((dir / name).string()));
        }
        EXPECT_EQ(describe(*doc), before);
    }
}

} // namespace

TEST(DocumentTest, FilesAskingForTooMuchMemoryAreRefusedAtOnce)
{
    if (!ChildLimits::Available())
        GTEST_SKIP() << "address-space limits mean nothing under a sanitizer";
    // 65535 empty records of the largest frames: 393 KB asking for 8.6 GB.
    Bytes huge = fileHeader("PELMOrrA001", 0xFFFF, 1024, 1024, 20);
    for (unsigned k = 0; k < 0xFFFF; ++k)
        appendRecord(huge, 0, {});
    // A frame count the records could never hold.
    Bytes counted = fileHeader("PELMOrrA001", 0xFFFF, 1024, 1024, 20);
    appendRecord(counted, 0, {});
    // Many small frames are fine.
    Bytes many = fileHeader("PELMOrrA001", 0xFFFF, 16, 16, 20);
    for (unsigned k = 0; k < 0xFFFF; ++k)
        appendRecord(many, 0, Bytes(CFrameBitmap::RecordSize(16, 16), 0xFF));
    const struct {
        const char* name;
        Bytes file;
        const char* refusal; // empty: the document opens
    } rows[] = {
        {"the largest frames", huge, "512 MiB"},
        {"more frames than records", counted, "the file ends before frame 2 of 65535"},
        {"many small frames", many, ""},
    };
    TempDir dir;
    for (const auto& row : rows) {
        SCOPED_TRACE(row.name);
        writeBytes(dir / "big.pmr", row.file);
        const std::string refusal = row.refusal;
        const int result = ChildLimits::RunReader<DocumentError>(std::size_t{96} << 20, 5, "big.pmr", refusal, [&] {
            CPelmorraDoc doc;
            doc.OnOpenDocument(dir / "big.pmr");
            return doc.GetFrameCount() == 0xFFFF ? 1 : 4;
        });
        EXPECT_EQ(result, refusal.empty() ? 1 : 0);
    }
}
