/*
 * Checks signalNamedEvent against a real POSIX semaphore. Waiter creates the semaphore under the
 * name with a leading slash; the tests signal it by the bare name and read its count back.
 */
#include "platform/os/NamedEvent.h"

#include <gtest/gtest.h>

#include <string>

#include <fcntl.h>
#include <semaphore.h>
#include <unistd.h>

using platform::os::signalNamedEvent;

namespace {

// The waiting side, as another process would hold it.
class Waiter {
public:
    explicit Waiter(std::string name) : m_name("/" + std::move(name))
    {
        // O_EXCL makes this fail if the name already exists, so the count is sure to start at 0
        // and the destructor unlinks only what this object made.
        m_event = ::sem_open(m_name.c_str(), O_CREAT | O_EXCL, 0600, 0);
    }
    ~Waiter()
    {
        if (m_event != SEM_FAILED) {
            ::sem_close(m_event);
            ::sem_unlink(m_name.c_str());
        }
    }
    bool valid() const { return m_event != SEM_FAILED; }
    int value() const
    {
        int value = -1;
        ::sem_getvalue(m_event, &value);
        return value;
    }

private:
    std::string m_name;
    sem_t* m_event = SEM_FAILED;
};

std::string uniqueName()
{
    return "kestrova-test-event-" + std::to_string(::getpid());
}

} // namespace

TEST(NamedEvent, SettingAnEventNobodyCreatedDoesNothing)
{
    EXPECT_FALSE(signalNamedEvent(uniqueName()));
}

TEST(NamedEvent, SettingReachesTheWaiterAndStaysSetOnce)
{
    Waiter waiter(uniqueName());
    ASSERT_TRUE(waiter.valid());
    EXPECT_EQ(waiter.value(), 0);
    EXPECT_TRUE(signalNamedEvent(uniqueName()));
    EXPECT_EQ(waiter.value(), 1);
    // A bare sem_post would raise the count to 2 here.
    EXPECT_TRUE(signalNamedEvent(uniqueName()));
    EXPECT_EQ(waiter.value(), 1);
}
