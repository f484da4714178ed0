/*
 * Checks how command line parameters become a shell command and a file name. A subclass records
 * each call of parseParam and then passes it on, so one run shows both the calls and their result.
 */
#include "platform/ui/framework/CommandLineInfo.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace {

using platform::ui::CommandLineInfo;

// Records what the parser hands on, as a program's own parser sees it.
class RecordingCommandLine : public CommandLineInfo {
public:
    void parseParam(const std::string& parameter, bool isFlag, bool isLast) override
    {
        seen.push_back((isFlag ? "flag " : "param ") + parameter + (isLast ? " last" : ""));
        // The base class must still get the parameter, since the test also checks the command and
        // file name kept there.
        CommandLineInfo::parseParam(parameter, isFlag, isLast);
    }
    std::vector<std::string> seen;
};

TEST(CommandLineInfoTest, FlagsLoseTheirMarkAndTheFirstFileIsOpened)
{
    struct Case {
        std::vector<std::string> parameters;
        std::vector<std::string> seen;
        CommandLineInfo::ShellCommand command;
        std::string file;
    };
    using Shell = CommandLineInfo::ShellCommand;
    // A flag alone leaves the command at FileNew. With two files both reach parseParam, but the
    // first one stays the file to open.
    const std::vector<Case> cases = {
        {{}, {}, Shell::FileNew, ""},
        {{"/nosplash"}, {"flag nosplash last"}, Shell::FileNew, ""},
        {{"-nosplash"}, {"flag nosplash last"}, Shell::FileNew, ""},
        {{"-nosplash", "walk.kps"}, {"flag nosplash", "param walk.kps last"}, Shell::FileOpen, "walk.kps"},
        {{"/home/a/walk.kps", "run.kps"},
         {"param /home/a/walk.kps", "param run.kps last"},
         Shell::FileOpen,
         "/home/a/walk.kps"},
    };
    for (const Case& c : cases) {
        RecordingCommandLine line;
        line.parse(c.parameters);
        EXPECT_EQ(line.seen, c.seen);
        EXPECT_EQ(line.shellCommand(), c.command);
        EXPECT_EQ(line.fileName(), c.file);
    }
}

TEST(CommandLineInfoTest, SkipsTheProgramName)
{
    const char* argv[] = {"kestrova", "/nosplash", "scene.kps"};
    CommandLineInfo line;
    // The count of 3 includes the program name. Were "kestrova" taken as a parameter, it would be
    // the first file and fileName() would return it.
    line.parse(3, argv);
    EXPECT_EQ(line.shellCommand(), CommandLineInfo::ShellCommand::FileOpen);
    EXPECT_EQ(line.fileName(), "scene.kps");
}

} // namespace
