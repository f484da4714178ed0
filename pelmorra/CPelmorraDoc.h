#pragma once

#include "pelmorra/CFrameBitmap.h"

#include <cstddef>
#include <filesystem>
#include <functional>
#include <memory>
#include <span>
#include <vector>

class ArchiveReader;
class ArchiveWriter;

// The cartoon document: frames of one size, each with its own delay, and
// the default delay for frames whose own is 0 (hundredths of a second).
// Kept in a .pmr file; exported as an animated GIF or numbered BMP files.
//
// Frame indices are zero-based. File operations throw DocumentError with a
// message naming the file and the problem, and leave the document as it was.
class CPelmorraDoc {
public:
    static constexpr int kMinNewSize = 8;
    static constexpr int kMaxSize = 1024;
    static constexpr int kDefaultWidth = 160;
    static constexpr int kDefaultHeight = 120;
    static constexpr int kNewDefaultDelay = 20;
    static constexpr size_t kMaxFileFrames = 0xFFFF; // the file's frame count is 16 bits
    // The most memory the frames of a file may take once read: thousands of
    // frames of the largest size, yet far from what a damaged header of a
    // few hundred kilobytes could otherwise ask for.
    static constexpr size_t kMaxFramesBytes = size_t{512} << 20;

    // Asked for the size of a new document, preset with 160 x 120; whatever
    // it leaves in width and height is used (a cancelled dialog keeps the preset).
    using NewSizePrompt = std::function<void(int& width, int& height)>;

    CPelmorraDoc();
    ~CPelmorraDoc();
    CPelmorraDoc(const CPelmorraDoc&) = delete;
    CPelmorraDoc& operator=(const CPelmorraDoc&) = delete;

    void SetNewSizePrompt(NewSizePrompt prompt) { m_newSizePrompt = std::move(prompt); }

    // Empties the document, asks for the size (8 to 1024 each), appends one
    // white frame, sets the default delay to 20 and clears the modified flag.
    // A size out of range throws std::invalid_argument and changes nothing.
    bool OnNewDocument();

    // Reads a .pmr file; on success the document holds its frames and is not
    // modified. A failure throws DocumentError and changes nothing.
    void OnOpenDocument(const std::filesystem::path& path);

    // Writes the document as a .pmr file and clears the modified flag; an
    // existing file is replaced only when the new one is complete.
    void OnSaveDocument(const std::filesystem::path& path);

    // Deletes every frame.
    void DeleteContents();

    // The file format. Loading replaces the document's frames, size and
    // default delay only when the whole file is sound: every frame record
    // must fill the stated width and height exactly, and the records the
    // stated count, with nothing after them. Storing refuses more than 65535
    // frames.
    void Serialize(ArchiveReader& ar);
    void Serialize(ArchiveWriter& ar) const;

    bool IsModified() const { return m_modified; }
    void SetModifiedFlag(bool modified = true) { m_modified = modified; }

    size_t GetFrameCount() const { return m_frames.size(); }
    FrameSize GetSize() const { return m_size; }

    int GetDefaultDelay() const { return m_defaultDelay; }
    void SetDefaultDelay(int delay);

    // Frame i's own delay; 0 when i is out of range.
    int GetFrameDelay(size_t i) const;
    // Sets frame i's delay when it exists; marks the document modified only
    // when the delay changes.
    void SetFrameDelay(size_t i, int delay);

    // Frame i, or nullptr when i is out of range.
    CFrameBitmap* GetFrameBitmap(size_t i);
    const CFrameBitmap* GetFrameBitmap(size_t i) const;

    // Appends a white frame; returns its index.
    size_t AddFrame();
    // Inserts a white frame before frame i; at the front when i is not a
    // valid index.
    void InsertFrame(size_t i);
    // Deletes frame i; throws std::out_of_range when there is none.
    void DeleteFrame(size_t i);

    // Inserts the frames of another .pmr file of the same size, in file order,
    // before frame i (at the front when i is not a valid index). Returns the
    // number of frames inserted: 0 when the file's size differs. File errors
    // throw DocumentError and insert nothing. Marks the document modified when
    // it inserted frames; the default delay is not changed.
    size_t ImportDocument(const std::filesystem::path& path, size_t i);

    // An endlessly looping GIF89a animation of every frame.
    void ExportGif(const std::filesystem::path& path) const;

    // One 24-bit BMP file per frame: the path without its extension, the
    // frame number with at least four digits, ".bmp". Files written before a
    // failure stay; the failing one is not left behind.
    void ExportBmpSequence(const std::filesystem::path& path) const;

    // The file name of frame `index` in a BMP sequence exported to `path`.
    static std::filesystem::path NumberedBmpPath(const std::filesystem::path& path, size_t index);

private:
    std::unique_ptr<CFrameBitmap> newFrame() const;

    std::vector<std::unique_ptr<CFrameBitmap>> m_frames;
    FrameSize m_size{kDefaultWidth, kDefaultHeight};
    int m_defaultDelay = kNewDefaultDelay;
    bool m_modified = false;
    NewSizePrompt m_newSizePrompt;
};
