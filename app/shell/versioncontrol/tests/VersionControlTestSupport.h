#pragma once

#include "app/shell/versioncontrol/AssetManagerConnector.h"
#include "app/shell/versioncontrol/RevisionControlConnector.h"
#include "platform/os/DynamicLibrary.h"
#include "platform/os/SystemPaths.h"
#include "platform/ui/dialogs/Dialogs.h"
#include "platform/ui/dialogs/TemplateDialog.h"

#include <gtest/gtest.h>

#include <deque>
#include <filesystem>
#include <sstream>
#include <string>
#include <vector>

// The folders the build puts the connector stand-ins in.
inline std::filesystem::path connectorsBesideProgram()
{
    return platform::os::programFolder();
}

inline std::filesystem::path incompleteConnectors()
{
    return platform::os::programFolder() / "connectors-incomplete";
}

inline std::filesystem::path foldersWithoutConnectors()
{
    return platform::os::programFolder() / "connectors-none-here";
}

inline std::filesystem::path connectorsOnSearchPath()
{
    return platform::os::programFolder() / "connectors-on-search-path";
}

// The recording side of a stand-in, reached through the same loaded library
// the connector uses.
class ConnectorStandInProbe {
public:
    // Starts from an empty log and no answers, whatever an earlier user of the loaded library left
    // there. EXPECT is needed here, because gtest's ASSERT macros return from the function and do
    // not compile in a constructor.
    explicit ConnectorStandInProbe(const std::filesystem::path& file) : m_library(file)
    {
        EXPECT_TRUE(m_library.loaded()) << m_library.error();
        reset();
    }

    // Clears the answers as well as the log, so setAnswer has to come after it. A root given with
    // setRoot stays.
    void reset() const
    {
        if (auto* f = m_library.function<void()>("standInReset"))
            f();
    }
    // The name must match the exported one exactly: setAnswer("isFileManaged", true) changes only
    // that function's result.
    void setAnswer(const std::string& function, bool answer) const
    {
        if (auto* f = m_library.function<void(const char*, bool)>("standInSetAnswer"))
            f(function.c_str(), answer);
    }
    void setRoot(const std::string& root) const
    {
        if (auto* f = m_library.function<void(const char*)>("standInSetRoot"))
            f(root.c_str());
    }
    // Every recorded call, one "name(argument)" each.
    std::vector<std::string> calls() const
    {
        std::vector<std::string> lines;
        auto* f = m_library.function<const char*()>("standInCalls");
        if (!f)
            return lines;
        // The stream copies the text, so the lines no longer depend on the library's log buffer.
        std::istringstream in(f());
        for (std::string line; std::getline(in, line);)
            lines.push_back(line);
        return lines;
    }
    // The calls that act (runs and notices), leaving out the queries.
    std::vector<std::string> actions() const
    {
        std::vector<std::string> acting;
        // rfind(prefix, 0) == 0 tests the start of the line: "runAdd(a)" stays, "isFileManaged(a)"
        // goes.
        for (const std::string& call : calls())
            if (call.rfind("run", 0) == 0 || call.rfind("On", 0) == 0)
                acting.push_back(call);
        return acting;
    }

private:
    platform::os::DynamicLibrary m_library;
};

// Answers message boxes from a list (No once it runs out) and keeps what
// was asked; restores the previous hooks when it goes.
class AnsweredQuestions {
public:
    explicit AnsweredQuestions(std::deque<platform::ui::MessageAnswer> answers = {})
        : m_answers(std::move(answers))
    {
        m_previous = platform::ui::setMessageHook([this](const platform::ui::MessageRequest& request) {
            // Kept before an answer is looked for, so questions beyond the end of the list are
            // recorded too.
            asked.push_back(request);
            if (m_answers.empty())
                return platform::ui::MessageAnswer::No;
            const platform::ui::MessageAnswer answer = m_answers.front();
            m_answers.pop_front();
            return answer;
        });
    }
    ~AnsweredQuestions() { platform::ui::setMessageHook(m_previous); }
    // The hook holds this object's address, and a copy would restore the previous hook a second
    // time.
    AnsweredQuestions(const AnsweredQuestions&) = delete;
    AnsweredQuestions& operator=(const AnsweredQuestions&) = delete;

    std::vector<std::string> texts() const
    {
        std::vector<std::string> result;
        for (const auto& request : asked)
            result.push_back(request.text);
        return result;
    }

    std::vector<platform::ui::MessageRequest> asked;

private:
    std::deque<platform::ui::MessageAnswer> m_answers;
    platform::ui::MessageHook m_previous;
};

// A dialog hook for the length of a scope.
class AnsweredDialogs {
public:
    explicit AnsweredDialogs(platform::ui::DialogHook hook) { m_previous = platform::ui::setDialogHook(std::move(hook)); }
    ~AnsweredDialogs() { platform::ui::setDialogHook(m_previous); }
    AnsweredDialogs(const AnsweredDialogs&) = delete;
    AnsweredDialogs& operator=(const AnsweredDialogs&) = delete;

private:
    platform::ui::DialogHook m_previous;
};
