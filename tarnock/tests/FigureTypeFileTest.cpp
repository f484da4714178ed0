#include "tarnock/FigureTypeFile.h"
#include "tarnock/TarnockFileError.h"
#include "tarnock/tests/FigureTypeTestSupport.h"
#include "tarnock/tests/Fixture.h"

#include "tests/support/TempDir.h"

#include <gtest/gtest.h>

TEST(FigureTypeFile, ReadsTheHandMadeFixture)
{
    TFigureType type = LoadFigureTypeFile(Fixture("arm.stk"));
    EXPECT_EQ(type, ArmFigureType());
    EXPECT_EQ(type.Vertex(1).Children, (std::vector<std::uint8_t>{1}));
}

TEST(FigureTypeFile, WritesVersionAndRecordByteForByte)
{
    EXPECT_EQ(BuildFigureTypeFile(ArmFigureType()), TempDir::readFile(Fixture("arm.stk")));
    TempDir dir;
    SaveFigureTypeFile(ArmFigureType(), dir / "copy.stk");
    EXPECT_EQ(TempDir::readFile(dir / "copy.stk"), TempDir::readFile(Fixture("arm.stk")));
    EXPECT_EQ(LoadFigureTypeFile(dir / "copy.stk"), ArmFigureType());
    EXPECT_FALSE(std::filesystem::exists(dir / "copy.stk.saving"));
}

TEST(FigureTypeFile, RefusesWrongVersionAndDamagedRecords)
{
    const std::string good = TempDir::readFile(Fixture("arm.stk"));
    std::string badHandle = good;
    badHandle[2] = 7; // segment 0 ends at handle 7
    struct Case { std::string bytes; bool versionOnly; };
    const Case cases[] = {
        {TempDir::readFile(Fixture("version2.stk")), true},
        {"", false},
        {good.substr(0, good.size() - 1), false},
        {std::string("\x01\x00", 2), false},
        {badHandle, false},
    };
    for (const Case& c : cases) {
        try {
            ReadFigureTypeFile(c.bytes, "/figures/arm.stk");
            FAIL() << "accepted " << c.bytes.size() << " bytes";
        } catch (const TarnockFileError& e) {
            EXPECT_EQ(e.message(), "that .stk file is not compatible with this version of Tarnock");
            EXPECT_EQ(e.file(), "/figures/arm.stk");
            EXPECT_EQ(e.detail().empty(), c.versionOnly) << e.what();
            EXPECT_NE(std::string(e.what()).find("/figures/arm.stk"), std::string::npos);
        }
    }
}

TEST(FigureTypeFile, WriterRefusesUnreadableTypesAndReportsUnwritableFiles)
{
    EXPECT_THROW(BuildFigureTypeFile(TFigureType()), std::logic_error);
    TempDir dir;
    EXPECT_THROW(SaveFigureTypeFile(ArmFigureType(), dir / "missing-folder" / "arm.stk"), TarnockFileError);
    EXPECT_THROW(LoadFigureTypeFile(dir / "nothing.stk"), TarnockFileError);
}
