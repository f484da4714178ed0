#pragma once

#include <streambuf>

class EditLog;

// A standard stream buffer that hands everything written to it to an
// EditLog, as UTF-8. It keeps no buffer of its own, so writers on several
// threads never share one: each write reaches the log whole, under the log's
// lock, and text shows without a flush.
template <class CharT>
class EditStreamBuffer : public std::basic_streambuf<CharT> {
public:
    using typename std::basic_streambuf<CharT>::int_type;
    using typename std::basic_streambuf<CharT>::traits_type;

    explicit EditStreamBuffer(EditLog& log) : m_log(log) {}

protected:
    int_type overflow(int_type c) override;
    std::streamsize xsputn(const CharT* text, std::streamsize count) override;

private:
    EditLog& m_log;
};

extern template class EditStreamBuffer<char>;
extern template class EditStreamBuffer<wchar_t>;
