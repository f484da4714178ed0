#pragma once

// Movies, bitmaps and dialog answers for the movie format tests. Movies are
// written with the movie layer's writer, as the tests of that layer do.

#include "platform/ui/dialogs/CompressionDialog.h"
#include "platform/ui/dialogs/Dialogs.h"
#include "platform/video/MovieReader.h"
#include "platform/video/tests/MovieTestSupport.h"

#include <cstdint>
#include <filesystem>
#include <mutex>
#include <string>
#include <vector>

namespace moviefiletest {

using movietest::Bytes;
using movietest::Rgb;

// The grey level that marks frame `frame` of a fixture: far enough apart
// that a lossy codec keeps them apart.
inline std::uint8_t levelOfFrame(int frame)
{
    return static_cast<std::uint8_t>(20 + frame * 12);
}

inline Bytes flatFrame(std::int32_t width, std::int32_t height, std::uint8_t level)
{
    return movietest::makeBitmap(width, height, [&](int, int) { return Rgb{level, level, level}; });
}

// A movie of `frames` flat frames marked by levelOfFrame, in full frames.
inline std::string writeMarkedMovie(const std::filesystem::path& path, int frames, std::uint32_t rate,
                                    std::int32_t width = 16, std::int32_t height = 12)
{
    std::vector<Bytes> list;
    for (int i = 0; i < frames; ++i)
        list.push_back(flatFrame(width, height, levelOfFrame(i)));
    return movietest::writeMovie(path, list, {rate, 1, std::nullopt});
}

// The frame whose mark the level is nearest to, or -1 for black.
inline int frameOfLevel(int level)
{
    if (level < 10)
        return -1;
    return (level - 20 + 6) / 12;
}

// The messages shown and the compression dialog's answers, for one test;
// the hooks are taken out when it goes.
class DialogAnswers {
public:
    DialogAnswers()
    {
        platform::ui::setMessageHook([this](const platform::ui::MessageRequest& r) {
            std::lock_guard<std::mutex> guard(m_lock);
            m_messages.push_back(r.text);
            return platform::ui::MessageAnswer::Ok;
        });
        platform::ui::setCompressionHook([this](const platform::ui::CompressionRequest& r) {
            std::lock_guard<std::mutex> guard(m_lock);
            ++m_compressionAsked;
            m_codecNames.clear();
            for (const auto& codec : r.codecs)
                m_codecNames.push_back(codec.name);
            std::optional<platform::ui::CompressionChoice> answer;
            for (std::size_t i = 0; i < r.codecs.size(); ++i)
                if (r.codecs[i].name == m_codecToChoose)
                    answer = platform::ui::CompressionChoice{i, -1, 0, 0};
            return m_confirm ? answer : std::nullopt;
        });
    }
    ~DialogAnswers()
    {
        platform::ui::setMessageHook({});
        platform::ui::setCompressionHook({});
    }
    DialogAnswers(const DialogAnswers&) = delete;
    DialogAnswers& operator=(const DialogAnswers&) = delete;

    // The compression dialog confirms the codec of that name, or cancels.
    void confirmCodec(const std::string& name)
    {
        m_confirm = true;
        m_codecToChoose = name;
    }
    void cancelCodec() { m_confirm = false; }

    std::vector<std::string> messages() const
    {
        std::lock_guard<std::mutex> guard(m_lock);
        return m_messages;
    }
    int compressionAsked() const
    {
        std::lock_guard<std::mutex> guard(m_lock);
        return m_compressionAsked;
    }

private:
    mutable std::mutex m_lock;
    std::vector<std::string> m_messages;
    std::vector<std::string> m_codecNames;
    int m_compressionAsked = 0;
    bool m_confirm = true;
    std::string m_codecToChoose = "Full Frames (Uncompressed)";
};

// The bytes of an AVI file whose video stream holds no frames.
inline std::string emptyMovie()
{
    movietest::AviBuilder::Options options;
    options.width = 8;
    options.height = 8;
    const Bytes bytes = movietest::AviBuilder::build(options, {});
    return std::string(bytes.begin(), bytes.end());
}

// The frames of a movie, decoded.
inline std::vector<Bytes> readMovie(const std::filesystem::path& path)
{
    using namespace platform::video;
    MovieReader reader;
    std::vector<Bytes> frames;
    if (!reader.open(path, MovieAccess::Read) || !reader.openDecoder())
        return frames;
    for (std::int32_t i = 0; i < reader.fileInfo().length; ++i) {
        if (!reader.decodeFrame(i))
            break;
        frames.emplace_back(reader.frameBitmap().begin(), reader.frameBitmap().end());
    }
    return frames;
}

} // namespace moviefiletest
