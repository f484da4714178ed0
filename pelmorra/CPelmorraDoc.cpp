/*
 * Holds a list of equally sized frames and moves it between memory and disk. Loading passes the
 * raw bytes through readHeader and readFrames into local variables, and the members are replaced
 * once the last check has passed. Saving builds the whole output in memory and then hands it to an
 * AtomicFile, as the GIF export does. Faults found inside a file are raised as DocumentError
 * without a path, and the public methods add the path on the way out. Editing methods set
 * m_modified themselves; DeleteContents and the loading Serialize leave that flag to their
 * callers.
 */
#include "pelmorra/CPelmorraDoc.h"

#include "pelmorra/ArchiveReader.h"
#include "pelmorra/ArchiveWriter.h"
#include "pelmorra/AtomicFile.h"
#include "pelmorra/CLzwDecoder.h"
#include "pelmorra/CLzwEncoder.h"
#include "pelmorra/DibCodec.h"
#include "pelmorra/DocumentError.h"

#include "platform/os/ByteWriter.h"
#include "platform/os/RegularFile.h"

#include <cstdio>
#include <cstring>
#include <stdexcept>
#include <string>

namespace {

constexpr char kSignature[] = "PELMOrrA001";    // frame bits stored raw
constexpr char kOldSignature[] = "PELMOrrA000"; // frame bits as LZW code streams
// Shared by the old file format and the GIF export. GIF uses a minimum of 2 even for two-colour
// pictures, so the codes start 3 bits wide although a pixel is one bit.
constexpr int kLzwMinCodeSize = 2;

using Frames = std::vector<std::unique_ptr<CFrameBitmap>>;

// The header stays apart from the document's members until the frames have been read too, so a bad
// file can be refused before a member changes.
struct FileHeader {
    bool compressed = false;
    size_t frameCount = 0;
    FrameSize size;
    int defaultDelay = 0;
};

std::string sizeText(FrameSize size)
{
    return std::to_string(size.width) + " x " + std::to_string(size.height);
}

// Reads the fields in the order the storing Serialize writes them. The signature decides whether
// the records are raw or LZW. On return the count is at least 1 and both sides are 1 to 1024,
// which readFrames builds its sizes on. A loaded document may thus be smaller than the 8 pixels
// OnNewDocument asks for.
FileHeader readHeader(ArchiveReader& ar)
{
    const std::string signature = ar.ReadString();
    FileHeader header;
    if (signature == kOldSignature)
        header.compressed = true;
    else if (signature != kSignature)
        throw DocumentError("not a pelmorra document (unknown signature)");
    // Four 16-bit fields follow the signature, 8 bytes together, so this one test covers the four
    // reads below.
    if (ar.remaining() < 8)
        throw DocumentError("the file ends inside its header");
    header.frameCount = ar.ReadU16();
    header.size.width = ar.ReadU16();
    header.size.height = ar.ReadU16();
    header.defaultDelay = ar.ReadU16();
    if (header.frameCount == 0)
        throw DocumentError("the file holds no frames");
    if (header.size.width < 1 || header.size.width > CPelmorraDoc::kMaxSize || header.size.height < 1
        || header.size.height > CPelmorraDoc::kMaxSize)
        throw DocumentError("the frame size " + sizeText(header.size) + " is outside 1 to "
                            + std::to_string(CPelmorraDoc::kMaxSize) + " pixels");
    return header;
}

// Each record holds at least its delay (u16) and its length (u32).
constexpr size_t kRecordHeaderBytes = 6;

// Messages count frames from 1 while the code counts from 0: index 0 of 12 reads "frame 1 of 12".
std::string frameName(size_t index, size_t count)
{
    return "frame " + std::to_string(index + 1) + " of " + std::to_string(count);
}

// Why the records after the header cannot hold the frames it counts, when
// fewer bytes are left than that many records take: the first frame the
// file ends before or inside. Steps over the records on a copy of the
// reader, without reading their pixels.
std::string missingFrame(ArchiveReader ar, const FileHeader& header)
{
    for (size_t k = 0; k < header.frameCount; ++k) {
        // With 20 bytes left and a header counting 4 frames, a first record of length 10 takes 6 +
        // 10 bytes and leaves 4. That is less than a record header, so the answer is "the file
        // ends before frame 2 of 4".
        if (ar.remaining() < kRecordHeaderBytes)
            return "the file ends before " + frameName(k, header.frameCount);
        ar.ReadU16();
        const uint32_t length = ar.ReadU32();
        if (length > ar.remaining())
            return "the file ends inside " + frameName(k, header.frameCount);
        ar.ReadBytes(length);
    }
    return "the file holds every frame"; // not reached: the bytes are too few
}

// Reads every frame record after the header. Nothing is kept unless the
// whole file is sound.
Frames readFrames(ArchiveReader& ar, const FileHeader& header)
{
    const int width = header.size.width;
    const int height = header.size.height;
    const size_t recordSize = CFrameBitmap::RecordSize(width, height);
    std::unique_ptr<CLzwDecoder> decoder;
    if (header.compressed)
        decoder = std::make_unique<CLzwDecoder>();
    std::vector<uint8_t> buffer;

    // Checked before anything is allocated: the records must be there for
    // every frame counted, and the frames must fit the memory limit.
    if (header.frameCount > ar.remaining() / kRecordHeaderBytes)
        throw DocumentError(missingFrame(ar, header));
    // The limit covers the frame objects as well as their bits. Dividing the limit avoids a
    // product that could overflow: if a frame took 200000 bytes, 536870912 / 200000 would allow
    // 2684 frames.
    const size_t frameBytes = recordSize + sizeof(CFrameBitmap);
    if (header.frameCount > CPelmorraDoc::kMaxFramesBytes / frameBytes)
        throw DocumentError(std::to_string(header.frameCount) + " frames of " + sizeText(header.size)
                            + " pixels would take more than " + std::to_string(CPelmorraDoc::kMaxFramesBytes >> 20)
                            + " MiB of memory, the limit of a document");

    // Frames gather in a local list, so a throw further down frees them and the document keeps the
    // frames it had.
    Frames frames;
    frames.reserve(header.frameCount);
    for (size_t k = 0; k < header.frameCount; ++k) {
        const std::string which = frameName(k, header.frameCount);
        // The test before the loop counted 6 bytes a frame and nothing for pixels. Earlier records
        // may have used those bytes up, so each record is tested again.
        if (ar.remaining() < kRecordHeaderBytes)
            throw DocumentError("the file ends before " + which);
        const int delay = ar.ReadU16();
        const uint32_t length = ar.ReadU32();
        if (length > ar.remaining())
            throw DocumentError("the file ends inside " + which);
        const std::span<const uint8_t> data = ar.ReadBytes(length);

        auto frame = std::make_unique<CFrameBitmap>(width, height);
        frame->setDelay(delay);
        // Every frame must fill the size the header states, no more and no
        // less: a damaged width or height would otherwise open as scattered
        // lines, and a save would write the damage over the file.
        if (header.compressed) {
            // The stream may be longer than the frame; the decoder stops at
            // its end code and never writes past the frame.
            buffer.assign(frame->bits().begin(), frame->bits().end());
            // A decoder error knows nothing of frames. It is turned into a DocumentError that
            // names the frame, the type the callers catch to add the path.
            try {
                decoder->decode(data, width, kLzwMinCodeSize, buffer);
            } catch (const LzwStreamError& e) {
                throw DocumentError(which + " is damaged: " + e.what() + " (a frame of " + sizeText(header.size)
                                    + " pixels)");
            }
            const size_t pixels = static_cast<size_t>(width) * static_cast<size_t>(height);
            // A stream that ends early leaves the rest of the buffer as the new frame had it. The
            // count shows this: a 160 x 120 frame must yield 19200 pixels.
            if (decoder->pixelsWritten() != pixels)
                throw DocumentError(which + " holds " + std::to_string(decoder->pixelsWritten())
                                    + " pixels, but a frame of " + sizeText(header.size) + " pixels has "
                                    + std::to_string(pixels));
            frame->SetBits(buffer);
        } else {
            if (data.size() != recordSize)
                throw DocumentError(which + " holds " + std::to_string(data.size()) + " bytes, but a frame of "
                                    + sizeText(header.size) + " pixels takes " + std::to_string(recordSize));
            frame->SetBits(data);
        }
        frames.push_back(std::move(frame));
    }
    if (ar.remaining() != 0)
        throw DocumentError("the file goes on for " + std::to_string(ar.remaining()) + " bytes after frame "
                            + std::to_string(header.frameCount) + ", the last its header counts");
    return frames;
}

// Takes the whole file into memory, so the counts and lengths it claims can be held against the
// bytes really there. Its error already names the path; callers therefore run it outside their try
// blocks, or the path would appear twice.
std::vector<uint8_t> readWholeFile(const std::filesystem::path& path)
{
    std::string bytes, problem;
    if (!platform::os::readRegularFile(path, bytes, problem))
        throw DocumentError(path.string() + ": cannot open the file (" + problem + ")");
    return std::vector<uint8_t>(bytes.begin(), bytes.end());
}

// Puts the path in front of a message from the parsing or storing code. It does not return, so
// callers do not go on with half-read data after their catch block.
[[noreturn]] void rethrowFor(const std::filesystem::path& path, const DocumentError& e)
{
    throw DocumentError(path.string() + ": " + e.what());
}

} // namespace

CPelmorraDoc::CPelmorraDoc() = default;

CPelmorraDoc::~CPelmorraDoc() = default;

// Uses m_size as it stands, so a caller that changes the size must do so before asking for a
// frame.
std::unique_ptr<CFrameBitmap> CPelmorraDoc::newFrame() const
{
    return std::make_unique<CFrameBitmap>(m_size.width, m_size.height);
}

bool CPelmorraDoc::OnNewDocument()
{
    int width = kDefaultWidth;
    int height = kDefaultHeight;
    if (m_newSizePrompt)
        m_newSizePrompt(width, height);
    // Checked before DeleteContents, so a refused size such as 7 x 120 leaves the old frames in
    // place. Without a prompt the default size is used.
    if (width < kMinNewSize || width > kMaxSize || height < kMinNewSize || height > kMaxSize)
        throw std::invalid_argument("a new document needs a width and height of " + std::to_string(kMinNewSize)
                                    + " to " + std::to_string(kMaxSize) + " pixels, not "
                                    + sizeText({width, height}));
    DeleteContents();
    m_size = {width, height};
    m_frames.push_back(newFrame());
    // Set directly, because SetDefaultDelay would mark the fresh document as modified.
    m_defaultDelay = kNewDefaultDelay;
    m_modified = false;
    return true;
}

// Leaves the document with no frames, a state the view refuses to start on; OnNewDocument adds a
// frame straight afterwards.
void CPelmorraDoc::DeleteContents()
{
    m_frames.clear();
}

// Both reads finish before the first member is assigned, so a throw leaves frames, size and delay
// matching one another.
void CPelmorraDoc::Serialize(ArchiveReader& ar)
{
    const FileHeader header = readHeader(ar);
    Frames frames = readFrames(ar, header);
    m_frames = std::move(frames);
    m_size = header.size;
    m_defaultDelay = header.defaultDelay;
}

void CPelmorraDoc::Serialize(ArchiveWriter& ar) const
{
    // Adding and importing frames set no limit, so it is applied here. Without it, 65536 frames
    // would be stored as a count of 0, which readHeader rejects.
    if (m_frames.size() > kMaxFileFrames)
        throw DocumentError("the document has " + std::to_string(m_frames.size()) + " frames; a file holds at most "
                            + std::to_string(kMaxFileFrames));
    ar.WriteString(kSignature);
    ar.WriteU16(static_cast<uint16_t>(m_frames.size()));
    ar.WriteU16(static_cast<uint16_t>(m_size.width));
    ar.WriteU16(static_cast<uint16_t>(m_size.height));
    ar.WriteU16(static_cast<uint16_t>(m_defaultDelay));
    const size_t recordSize = CFrameBitmap::RecordSize(m_size.width, m_size.height);
    std::vector<uint8_t> buffer(recordSize, 0); // filler after the rows stays 0
    for (const auto& frame : m_frames) {
        // The buffer is reused for each frame, and its size is the record length written below.
        // Loading compares that length with RecordSize, so the two must stay equal.
        frame->GetBits(buffer);
        ar.WriteU16(static_cast<uint16_t>(frame->delay()));
        ar.WriteU32(static_cast<uint32_t>(recordSize));
        ar.WriteBytes(buffer);
    }
}

void CPelmorraDoc::OnOpenDocument(const std::filesystem::path& path)
{
    const std::vector<uint8_t> bytes = readWholeFile(path);
    ArchiveReader ar(bytes);
    try {
        Serialize(ar);
    } catch (const DocumentError& e) {
        rethrowFor(path, e);
    }
    m_modified = false;
}

void CPelmorraDoc::OnSaveDocument(const std::filesystem::path& path)
{
    // The document is serialized before the AtomicFile exists, so a document that cannot be stored
    // never touches the target. The modified flag is cleared after the commit; a failed save still
    // leaves changes to be asked about.
    ArchiveWriter ar;
    try {
        Serialize(ar);
    } catch (const DocumentError& e) {
        rethrowFor(path, e);
    }
    AtomicFile file(path);
    file.write(ar.bytes());
    file.commit();
    m_modified = false;
}

void CPelmorraDoc::SetDefaultDelay(int delay)
{
    // Marks the document modified even when the value is the same, unlike SetFrameDelay.
    m_defaultDelay = delay;
    m_modified = true;
}

int CPelmorraDoc::GetFrameDelay(size_t i) const
{
    return i < m_frames.size() ? m_frames[i]->delay() : 0;
}

void CPelmorraDoc::SetFrameDelay(size_t i, int delay)
{
    if (i >= m_frames.size())
        return;
    if (m_frames[i]->delay() != delay)
        m_modified = true;
    m_frames[i]->setDelay(delay);
}

// The document keeps ownership. Frames are held by pointer, so the result survives insertions
// elsewhere in the list but not the deletion of its frame. The view relies on nullptr past the end
// to find that there is no next frame.
CFrameBitmap* CPelmorraDoc::GetFrameBitmap(size_t i)
{
    return i < m_frames.size() ? m_frames[i].get() : nullptr;
}

const CFrameBitmap* CPelmorraDoc::GetFrameBitmap(size_t i) const
{
    return i < m_frames.size() ? m_frames[i].get() : nullptr;
}

size_t CPelmorraDoc::AddFrame()
{
    m_frames.push_back(newFrame());
    m_modified = true;
    return m_frames.size() - 1;
}

void CPelmorraDoc::InsertFrame(size_t i)
{
    // With 3 frames, i = 1 makes the new frame number 1 and the old one number 2, while i = 3 puts
    // it at the front and not at the end. Use AddFrame to append.
    const auto at = i < m_frames.size() ? m_frames.begin() + static_cast<std::ptrdiff_t>(i) : m_frames.begin();
    m_frames.insert(at, newFrame());
    m_modified = true;
}

void CPelmorraDoc::DeleteFrame(size_t i)
{
    // Deleting the last remaining frame is allowed here; keeping at least one is up to the caller.
    if (i >= m_frames.size())
        throw std::out_of_range("no frame " + std::to_string(i) + " to delete");
    m_frames.erase(m_frames.begin() + static_cast<std::ptrdiff_t>(i));
    m_modified = true;
}

size_t CPelmorraDoc::ImportDocument(const std::filesystem::path& path, size_t i)
{
    const std::vector<uint8_t> bytes = readWholeFile(path);
    ArchiveReader ar(bytes);
    Frames frames;
    try {
        const FileHeader header = readHeader(ar);
        // The size is compared before the records are read, so a file of another size gives 0 even
        // if its records are damaged.
        if (header.size != m_size)
            return 0;
        frames = readFrames(ar, header);
    } catch (const DocumentError& e) {
        rethrowFor(path, e);
    }
    if (i >= m_frames.size())
        i = 0;
    // The file's default delay is not taken over: imported frames whose own delay is 0 follow this
    // document's default.
    m_frames.insert(m_frames.begin() + static_cast<std::ptrdiff_t>(i), std::make_move_iterator(frames.begin()),
                    std::make_move_iterator(frames.end()));
    m_modified = true;
    // Moving the pointers out empties the elements but not the list, so its size is still the
    // number inserted.
    return frames.size();
}

void CPelmorraDoc::ExportGif(const std::filesystem::path& path) const
{
    using namespace std::string_view_literals;
    const auto width = static_cast<uint16_t>(m_size.width);
    const auto height = static_cast<uint16_t>(m_size.height);
    AtomicFile file(path);

    platform::os::ByteWriter out;
    // The sv suffix carries the length along. Several literals below contain zero bytes, and a
    // plain character pointer would end at the first of them.
    out.writeBytes("GIF89a"sv);
    out.writeU16(width);
    out.writeU16(height);
    out.writeBytes("\x80\x00\x00"sv);                 // 2-entry global table, background 0
    out.writeBytes("\x00\x00\x00\xFF\xFF\xFF"sv);     // index 0 black, 1 white
    out.writeBytes("\x21\xFF\x0B" "NETSCAPE2.0"sv);
    out.writeBytes("\x03\x01\x00\x00\x00"sv);         // loop count 0: endless

    CLzwEncoder encoder;
    std::vector<uint8_t> bits(CFrameBitmap::RecordSize(m_size.width, m_size.height));
    std::vector<uint8_t> codes;
    for (const auto& frame : m_frames) {
        frame->GetBits(bits);
        encoder.encode(bits, static_cast<size_t>(width) * height, m_size.width, 1, codes);

        // GIF has no notion of a default, so a delay of 0 is resolved here: with a default of 20,
        // a frame set to 0 is written as 20 and one set to 5 as 5.
        const int delay = frame->delay() != 0 ? frame->delay() : m_defaultDelay;
        out.writeBytes("\x21\xF9\x04\x08"sv); // dispose to background
        out.writeU16(static_cast<uint16_t>(delay));
        out.writeBytes("\x00\x00"sv);
        out.writeU8(0x2C);
        out.writeU16(0);
        out.writeU16(0);
        out.writeU16(width);
        out.writeU16(height);
        out.writeU8(0x00);
        out.writeU8(kLzwMinCodeSize);
        // GIF stores image data in blocks of at most 255 bytes, each led by its length. 600 bytes
        // of codes become blocks of 255, 255 and 90, and the zero length after the loop ends them.
        for (size_t at = 0; at < codes.size(); at += 255) {
            const size_t block = std::min<size_t>(255, codes.size() - at);
            out.writeU8(static_cast<uint8_t>(block));
            out.writeBytes(std::span<const uint8_t>(codes).subspan(at, block));
        }
        out.writeU8(0x00);
    }

    constexpr std::string_view kComment = "This GIF animation was generated by PELMOrrA."sv;
    // The comment goes out as a single block with a one-byte length, so it must stay within 255
    // characters.
    static_assert(kComment.size() == 45);
    out.writeBytes("\x21\xFE"sv);
    out.writeU8(static_cast<uint8_t>(kComment.size()));
    out.writeBytes(kComment);
    out.writeU8(0x00);
    out.writeU8(0x3B);
    file.write(out.byteSpan());
    file.commit();
}

std::filesystem::path CPelmorraDoc::NumberedBmpPath(const std::filesystem::path& path, size_t index)
{
    // Only the file name loses its extension: a "." in a folder name stays.
    std::string base = path.filename().string();
    const size_t dot = base.rfind('.');
    if (dot != std::string::npos)
        base.erase(dot);
    // For "walk.gif" and index 7 the result is "walk0007.bmp". Four digits are a minimum: index
    // 12345 keeps all five.
    char number[32];
    std::snprintf(number, sizeof number, "%04zu", index);
    return path.parent_path() / (base + number + ".bmp");
}

void CPelmorraDoc::ExportBmpSequence(const std::filesystem::path& path) const
{
    // Numbering starts at 0000. Each frame has its own AtomicFile, so the sequence as a whole is
    // not replaced in one step.
    for (size_t k = 0; k < m_frames.size(); ++k) {
        const std::string bytes = DibCodec::EncodeFile(*m_frames[k]);
        AtomicFile file(NumberedBmpPath(path, k));
        file.write({reinterpret_cast<const uint8_t*>(bytes.data()), bytes.size()});
        file.commit();
    }
}
