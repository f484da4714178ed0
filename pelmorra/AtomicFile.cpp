#include "pelmorra/AtomicFile.h"

#include "pelmorra/DocumentError.h"

#include "platform/os/FileReplace.h"

AtomicFile::AtomicFile(std::filesystem::path target) : m_target(std::move(target)) {}

void AtomicFile::write(std::span<const uint8_t> bytes)
{
    if (m_committed)
        throw DocumentError(m_target.string() + ": the file is already closed");
    m_bytes.append(reinterpret_cast<const char*>(bytes.data()), bytes.size());
}

void AtomicFile::commit()
{
    if (m_committed)
        throw DocumentError(m_target.string() + ": the file is already closed");
    m_committed = true;
    std::string error;
    if (!platform::os::replaceFileContents(m_target, m_bytes, error))
        throw DocumentError(m_target.string() + ": cannot write the file (" + error + ")");
    m_bytes.clear();
    m_bytes.shrink_to_fit();
}
