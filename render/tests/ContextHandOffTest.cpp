/*
 * Exercises a hand-off that carries jobs from calling threads to one serving thread. Server opens
 * the hand-off and serves it on its own thread until its destructor closes it, so the scope of a
 * Server decides when run() accepts work. The tests then check where a job runs, that run()
 * returns after it, that exceptions travel back to the caller, and that a closed hand-off answers
 * false.
 */
#include "render/renderer/ContextHandOff.h"

#include <gtest/gtest.h>

#include <future>
#include <stdexcept>
#include <thread>

namespace {

// Serves the hand-off on a thread of its own for the test's length.
class Server {
public:
    explicit Server(ContextHandOff& handOff) : m_handOff(handOff)
    {
        std::promise<std::thread::id> started;
        m_id = started.get_future();
        m_thread = std::thread([this, promise = std::move(started)]() mutable {
            // open() comes before the promise is kept, so the constructor returns with the
            // hand-off open and a run() right after it is not refused.
            m_handOff.open();
            promise.set_value(std::this_thread::get_id());
            m_handOff.serve();
        });
        m_serving = m_id.get();
    }
    ~Server()
    {
        // serve() returns once the hand-off is closed, so joining before close() would wait
        // forever.
        m_handOff.close();
        m_thread.join();
    }
    std::thread::id id() const { return m_serving; }

private:
    ContextHandOff& m_handOff;
    std::future<std::thread::id> m_id;
    std::thread::id m_serving;
    std::thread m_thread;
};

TEST(ContextHandOffTest, JobsRunOnTheServingThreadAndReturnWhenDone)
{
    ContextHandOff handOff;
    Server server(handOff);
    std::thread::id ranOn;
    int value = 0;
    ASSERT_TRUE(handOff.run([&] {
        ranOn = std::this_thread::get_id();
        value = 42;
    }));
    EXPECT_EQ(server.id(), ranOn);
    EXPECT_EQ(42, value);

    // Callers on several threads each get their own job done.
    std::thread other([&] { EXPECT_TRUE(handOff.run([&] { ++value; })); });
    other.join();
    EXPECT_TRUE(handOff.run([&] { ++value; }));
    EXPECT_EQ(44, value);
}

TEST(ContextHandOffTest, AJobsExceptionReachesItsCallerAndServingGoesOn)
{
    ContextHandOff handOff;
    Server server(handOff);
    EXPECT_THROW(handOff.run([] { throw std::runtime_error("no list names left"); }), std::runtime_error);
    bool ran = false;
    EXPECT_TRUE(handOff.run([&] { ran = true; }));
    EXPECT_TRUE(ran);
}

TEST(ContextHandOffTest, AClosedHandOffRefusesJobsWithoutRunningThem)
{
    ContextHandOff handOff;
    bool ran = false;
    EXPECT_FALSE(handOff.isOpen());
    EXPECT_FALSE(handOff.run([&] { ran = true; }));
    {
        Server server(handOff);
        EXPECT_TRUE(handOff.isOpen());
    }
    EXPECT_FALSE(handOff.isOpen());
    EXPECT_FALSE(handOff.run([&] { ran = true; }));
    EXPECT_FALSE(ran);
}

} // namespace
