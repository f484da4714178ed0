#include "platform/os/NamedMutex.h"

#include <gtest/gtest.h>

#include <string>

#include <fcntl.h>
#include <semaphore.h>
#include <unistd.h>

using platform::os::NamedMutex;

namespace {

// A name of this test process alone, removed again when the test ends.
class MutexName {
public:
    MutexName() : text("kestrova-mutex-test-" + std::to_string(::getpid())) {}
    ~MutexName() { ::sem_unlink(("/" + text).c_str()); }
    MutexName(const MutexName&) = delete;
    MutexName& operator=(const MutexName&) = delete;

    // What another process sees when it opens the name: the free slots, or
    // -1 when there is nothing of that name.
    int freeSlotsSeenOutside() const
    {
        sem_t* other = ::sem_open(("/" + text).c_str(), 0);
        if (other == SEM_FAILED)
            return -1;
        int value = -1;
        ::sem_getvalue(other, &value);
        ::sem_close(other);
        return value;
    }

    const std::string text;
};

TEST(NamedMutexTest, MakesAnUnownedMutexOthersCanOpenByName)
{
    MutexName name;
    ASSERT_EQ(-1, name.freeSlotsSeenOutside());

    NamedMutex mutex(name.text);

    EXPECT_TRUE(mutex.isOpen());
    EXPECT_EQ(1, name.freeSlotsSeenOutside());
}

TEST(NamedMutexTest, ASecondInstanceOpensTheSameMutexWithoutBeingRefused)
{
    MutexName name;
    NamedMutex first(name.text);
    NamedMutex second(name.text);

    EXPECT_TRUE(first.isOpen());
    EXPECT_TRUE(second.isOpen());
    EXPECT_EQ(1, name.freeSlotsSeenOutside());
}

TEST(NamedMutexTest, AnInvalidNameLeavesItClosed)
{
    // A "/" inside the name is refused by the system.
    NamedMutex mutex("kestrova/mutex/test");

    EXPECT_FALSE(mutex.isOpen());
}

} // namespace
