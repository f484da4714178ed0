/*
 * Pins down the exact wording of the error kinds and how they behave when thrown, copied and
 * caught. The texts are compared in full, so a changed space or quote in a message helper fails
 * here. Exceptions are caught through std::exception, the common root or their own kind, which
 * covers both the inheritance and the virtual what().
 */
#include "base/core/errors/DuplicateNameException.h"
#include "base/core/errors/IOException.h"
#include "base/core/errors/NotFoundException.h"
#include "base/core/errors/QXException.h"
#include "base/core/errors/UnregisteredTypeException.h"

#include <gtest/gtest.h>

#include <stdexcept>
#include <string>

TEST(QXException, CarriesItsMessageThroughTheStandardBase)
{
    try {
        throw QXException("Something went wrong");
    } catch (const std::exception& e) {
        EXPECT_STREQ(e.what(), "Something went wrong");
    }
}

TEST(QXException, CopyKeepsTheMessage)
{
    QXException original("first");
    QXException copy = original;
    EXPECT_STREQ(copy.what(), "first");
    QXException assigned("other");
    // Assignment must replace the text the target already had, which copy construction alone would
    // not show.
    assigned = original;
    EXPECT_STREQ(assigned.what(), "first");
}

TEST(QXException, KindsAreCaughtAsTheRoot)
{
    // Returning std::string copies the text while the exception is alive; a bare pointer from
    // what() would dangle once the handler ends. The parameter is generic because each lambda
    // passed in has its own type.
    auto messageOf = [](auto thrower) -> std::string {
        try {
            thrower();
        } catch (const QXException& e) {
            return e.what();
        }
        // Reached only if the callable returns normally, so a missing throw shows up as a text
        // mismatch.
        return "not thrown";
    };
    EXPECT_EQ(messageOf([] { throw IOException("ERROR: Could not open file: a.xml for reading."); }),
              "ERROR: Could not open file: a.xml for reading.");
    EXPECT_EQ(messageOf([] { throw NotFoundException("pose", "Stand"); }),
              "pose with the name 'Stand' could not be found.");
    EXPECT_EQ(messageOf([] { throw DuplicateNameException("character", "Bob"); }),
              "character with the name 'Bob' already exists.");
    EXPECT_EQ(messageOf([] { throw DuplicateNameException("track", std::int64_t{-7}); }),
              "track with the ID -7 already exists.");
    // 0x1000000ff is 4294967296 + 255, which needs more than 32 bits: an identifier narrowed on
    // the way would print 255.
    EXPECT_EQ(messageOf([] { throw DuplicateNameException("CPen", 0x1000000ff); }),
              "CPen with the ID 4294967551 already exists.");
    EXPECT_EQ(messageOf([] { throw UnregisteredTypeException("SourceRigNode", "ObjectNode"); }),
              "Unregistered instance: SourceRigNode of class ObjectNode");
}

TEST(NotFoundException, KeepsTheNameAskedFor)
{
    NotFoundException e("MetaXMLElement", "Joint");
    EXPECT_STREQ(e.what(), "MetaXMLElement with the name 'Joint' could not be found.");
    EXPECT_EQ(e.getName(), "Joint");
}

TEST(NameExceptions, MessagesKeepTheTextsAsGiven)
{
    struct Case {
        std::string kind, name, notFound, duplicate;
    };
    // An empty kind leaves the message starting with a space, a quote inside a name is not
    // escaped, and non-ASCII bytes pass through unchanged.
    const Case cases[] = {
        {"", "", " with the name '' could not be found.", " with the name '' already exists."},
        {"File", "it's", "File with the name 'it's' could not be found.", "File with the name 'it's' already exists."},
        {"int", "0x00007f12345678a0", "int with the name '0x00007f12345678a0' could not be found.",
         "int with the name '0x00007f12345678a0' already exists."},
        {"Pose", "\xc3\xa9t\xc3\xa9", "Pose with the name '\xc3\xa9t\xc3\xa9' could not be found.",
         "Pose with the name '\xc3\xa9t\xc3\xa9' already exists."},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.kind + "/" + c.name);
        EXPECT_EQ(std::string(NotFoundException(c.kind, c.name).what()), c.notFound);
        EXPECT_EQ(std::string(DuplicateNameException(c.kind, c.name).what()), c.duplicate);
        // C strings must reach the name constructor too, not the one taking a number.
        const char* kind = c.kind.c_str();
        EXPECT_EQ(std::string(DuplicateNameException(kind, c.name.c_str()).what()), c.duplicate);
    }
}

// A reader that passes the exception on says where the name came twice;
// it stays the same kind, and a second sentence follows the first.
TEST(DuplicateNameException, AContextFollowsTheMessage)
{
    std::string caught;
    try {
        try {
            throw DuplicateNameException("DofPairList", "root");
        } catch (DuplicateNameException& e) {
            // The handler catches by non-const reference, so both sentences change the exception
            // in flight, and the bare throw passes that same object on.
            e.addContext("Frame 5 of file walk.amc names the bone root twice.");
            e.addContext("Second.");
            throw;
        }
    } catch (const DuplicateNameException& e) {
        caught = e.what();
    }
    EXPECT_EQ("DofPairList with the name 'root' already exists. Frame 5 of file walk.amc names the bone root twice. "
              "Second.",
              caught);
}
