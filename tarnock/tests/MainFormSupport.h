/*
 * Replaces the platform's message, file, colour and open hooks while a ScriptedDialogs object
 * lives. A test queues answers, runs an editor command, then inspects the recorded requests. Each
 * queue is used from the front, so answers must be pushed in the order the command asks for them.
 */
#pragma once

#include "platform/ui/dialogs/Dialogs.h"
#include "tarnock/TMainForm.h"

#include <gtest/gtest.h>

#include <deque>
#include <optional>
#include <string>
#include <vector>

// Answers the editor's dialogs from scripts and records what was asked.
// Yes/No questions take the next scripted answer (a question nobody scripted
// fails the test); plain messages are only recorded.
struct ScriptedDialogs {
    std::deque<platform::ui::MessageAnswer> answers;
    std::vector<platform::ui::MessageRequest> messages;
    std::deque<std::optional<platform::ui::FileChoice>> files;
    std::vector<platform::ui::FileRequest> fileRequests;
    // Unlike the other two queues, an empty one here means Cancel, and leftovers go unreported.
    std::deque<std::optional<platform::ui::Color>> colours;
    std::vector<std::string> opened;

    ScriptedDialogs()
    {
        using namespace platform::ui;
        // The hooks capture `this`, so the object must not be copied or moved while they are
        // installed.
        setMessageHook([this](const MessageRequest& r) {
            messages.push_back(r);
            // Returns before touching the queue, so a plain message uses up no scripted answer.
            if (r.buttons == MessageButtons::Ok)
                return MessageAnswer::Ok;
            if (answers.empty()) {
                // ADD_FAILURE does not stop the test, so the command still needs an answer to
                // carry on with.
                ADD_FAILURE() << "unexpected question: " << r.text;
                return MessageAnswer::No;
            }
            const MessageAnswer a = answers.front();
            answers.pop_front();
            return a;
        });
        setFileHook([this](const FileRequest& r) -> std::optional<FileChoice> {
            fileRequests.push_back(r);
            if (files.empty()) {
                ADD_FAILURE() << "unexpected file dialog: " << r.filter;
                return std::nullopt;
            }
            // A queued nullopt plays the user cancelling the dialog.
            auto f = files.front();
            files.pop_front();
            return f;
        });
        setColorHook([this](const platform::ui::ColorRequest&) -> std::optional<Color> {
            if (colours.empty())
                return std::nullopt;
            auto c = colours.front();
            colours.pop_front();
            return c;
        });
        setOpenHook([this](const std::string& target) {
            opened.push_back(target);
            return true;
        });
    }
    ~ScriptedDialogs()
    {
        // Empties the hooks, without putting back earlier ones, so no later dialog calls into a
        // destroyed object.
        platform::ui::setMessageHook({});
        platform::ui::setFileHook({});
        platform::ui::setColorHook({});
        platform::ui::setOpenHook({});
        EXPECT_TRUE(answers.empty()) << "questions scripted but never asked";
        EXPECT_TRUE(files.empty()) << "file dialogs scripted but never shown";
    }

    std::vector<std::string> texts() const
    {
        std::vector<std::string> t;
        for (const auto& m : messages)
            t.push_back(m.text);
        return t;
    }
};
