#pragma once

#include "pelmorra/CFrameBitmap.h"

#include <filesystem>
#include <stdexcept>
#include <string>
#include <string_view>

// 1-bit pictures as 24-bit device-independent bitmaps: the form they take on
// the clipboard, in exported BMP files and in inserted ones.
class DibCodec {
public:
    enum class Failure {
        Not24Bit,  // a readable header, but not 24 bits per pixel
        Malformed, // sizes, offsets or blocks that do not fit the bytes
        Unopenable, // no file to read: missing, not allowed, or a folder, pipe or device
    };
    class Error : public std::runtime_error {
    public:
        Error(Failure failure, const std::string& what) : std::runtime_error(what), m_failure(failure) {}
        Failure failure() const { return m_failure; }

    private:
        Failure m_failure;
    };

    // A 40-byte info header (24 bits, uncompressed, 3780 pixels per metre)
    // and the rows bottom-up, 3 bytes a pixel (FF FF FF white, 00 00 00
    // black), each row padded to 4 bytes.
    static std::string Encode(const CFrameBitmap& picture);
    // The same with the 14-byte file header in front: a BMP file.
    static std::string EncodeFile(const CFrameBitmap& picture);

    // Reads a 24-bit bitmap (info header of 40 bytes or more, rows bottom-up,
    // or top-down for a negative height); every pixel that is not pure black
    // becomes white. Every size is checked against the bytes before a pixel
    // is read.
    static CFrameBitmap Decode(std::string_view dib);
    // Reads a 24-bit BMP file the same way (the pixels where its header says).
    static CFrameBitmap DecodeFile(std::string_view bytes);
    // DecodeFile on a file's contents; the message names the file.
    static CFrameBitmap ReadFile(const std::filesystem::path& path);
};
