/*
 * Turns a preference and a file into a command for the revision-control connector. The path test
 * compares the connector's root with the file's path as text, and the managed and checked-out
 * questions go straight to the connector. Each offer first passes through agreed, which settles
 * the action or asks the person, and only then runs its command. The client holds references only,
 * so the connector and the manager must outlive it.
 */
#include "app/shell/versioncontrol/RevisionControlClient.h"

#include "app/shell/versioncontrol/RevisionControlConnector.h"
#include "platform/ui/dialogs/Dialogs.h"
#include "runtime/VersionControlManager.h"

#include <algorithm>

namespace {

// Changes only the bytes A to Z, so "/Work/É" becomes "/work/É". The length stays the same, and
// bytes of multi-byte UTF-8 characters are left alone.
std::string lowerCaseAscii(std::string text)
{
    std::transform(text.begin(), text.end(), text.begin(),
                   [](char c) { return c >= 'A' && c <= 'Z' ? static_cast<char>(c - 'A' + 'a') : c; });
    return text;
}

} // namespace

RevisionControlClient::RevisionControlClient(RevisionControlConnector& connector, VersionControlManager& manager)
    : m_connector(connector), m_manager(manager)
{
}

bool RevisionControlClient::isInWorkspace(const std::filesystem::path& file) const
{
    const std::string root = lowerCaseAscii(m_connector.getRootPath());
    // An empty root would lie at the start of every path.
    if (root.empty())
        return false;
    const std::string path = lowerCaseAscii(file.string());
    // A path shorter than the root fails here too, so path[root.size()] below is read only when
    // the path is longer than the root.
    if (path.compare(0, root.size(), root) != 0)
        return false;
    // "/work/depot" holds "/work/depot/a.kps" but not "/work/depot2/a.kps".
    return path.size() == root.size() || root.back() == '/' || path[root.size()] == '/';
}

bool RevisionControlClient::isManaged(const std::filesystem::path& file) const
{
    return m_connector.isFileManaged(file);
}

bool RevisionControlClient::isCheckedOut(const std::filesystem::path& file) const
{
    return m_connector.isFileCheckedOut(file);
}

// Only the exact values NEVER and ALWAYS skip the question; any other number, even one out of
// range, asks.
bool RevisionControlClient::agreed(int action, const char* question)
{
    switch (action) {
    case VersionControlManager::NEVER:
        return false;
    case VersionControlManager::ALWAYS:
        return true;
    default: {
        platform::ui::MessageRequest request(kQuestionTitle, question, platform::ui::MessageIcon::None,
                                             platform::ui::MessageButtons::YesNo);
        request.owner = platform::ui::MessageOwner::None;
        return platform::ui::messageBox(request) == platform::ui::MessageAnswer::Yes;
    }
    }
}

void RevisionControlClient::offerCheckOut(const std::filesystem::path& file, int action) const
{
    if (agreed(action, kCheckOutQuestion))
        m_connector.runEdit(file);
}

void RevisionControlClient::offerSync(const std::filesystem::path& file, int action) const
{
    if (agreed(action, kSyncQuestion))
        m_connector.runSync(file);
}

void RevisionControlClient::offerAdd(const std::filesystem::path& file, int action) const
{
    if (!agreed(action, kAddQuestion))
        return;
    // One agreement covers both commands, and the file has to be added before it can be submitted.
    m_connector.runAdd(file);
    m_connector.runSubmit(file);
}

void RevisionControlClient::offerCheckIn(const std::filesystem::path& file, int action) const
{
    if (agreed(action, kCheckInQuestion))
        m_connector.runSubmit(file);
}
