/*
 * Checks the numbering of message names and the two ways a message reaches its handler. Tests that
 * only send need no event loop; those that post use the UiTest fixture, and their messages are
 * handled when app().processEvents() runs. Registered names stay in the shared table for the whole
 * run, so each test has names of its own.
 */
#include "platform/ui/GuiThread.h"
#include "platform/ui/messages/MessageReceiver.h"
#include "platform/ui/messages/RegisteredMessages.h"
#include "platform/ui/tests/UiTestSupport.h"

#include <gtest/gtest.h>

#include <memory>
#include <stdexcept>
#include <string>
#include <vector>

using platform::ui::MessageReceiver;
using platform::ui::MessageWord;
using platform::ui::RegisteredMessages;

namespace {

TEST(RegisteredMessagesTest, ANameGetsOneNumberInTheRegisteredRange)
{
    const unsigned first = RegisteredMessages::registerName("KestrovaTest_First");
    const unsigned second = RegisteredMessages::registerName("KestrovaTest_Second");
    EXPECT_GE(first, RegisteredMessages::kFirstNumber);
    EXPECT_LE(second, RegisteredMessages::kLastNumber);
    EXPECT_NE(first, second);
    EXPECT_EQ(first, RegisteredMessages::registerName("KestrovaTest_First"));
    // A std::string in place of a literal shows that the characters decide, not their address.
    EXPECT_EQ(second, RegisteredMessages::registerName(std::string("KestrovaTest_Second")));
    EXPECT_THROW(RegisteredMessages::registerName(""), std::invalid_argument);
}

TEST(MessageReceiverTest, SendRunsTheHandlerAtOnceWithBothWordsAndReturnsItsAnswer)
{
    const unsigned sum = RegisteredMessages::registerName("KestrovaTest_Sum");
    // Has a number but gets no handler, so sending it answers 0.
    const unsigned unknown = RegisteredMessages::registerName("KestrovaTest_Unknown");
    MessageReceiver receiver;
    receiver.onMessage(sum, [](MessageWord w, MessageWord l) {
        return MessageWord::number(w.toNumber() + l.toNumber());
    });
    // The sum 2 + (-7) = -5 also shows that a negative number survives being stored as unsigned
    // bits.
    EXPECT_EQ(-5, receiver.send(sum, MessageWord::number(2), MessageWord::number(-7)).toNumber());
    EXPECT_EQ(0, receiver.send(unknown, MessageWord::number(2), MessageWord::number(3)).toNumber());
}

TEST(MessageReceiverTest, APointerTravelsAsItIs)
{
    const unsigned take = RegisteredMessages::registerName("KestrovaTest_Take");
    std::string payload = "row";
    MessageReceiver receiver;
    receiver.onMessage(take, [](MessageWord w, MessageWord) {
        *w.toPointer<std::string>() += " seen";
        return MessageWord::pointer(w.toPointer<std::string>());
    });
    // The word carries the bare address: the test keeps ownership of the string, and both sides
    // must name the same type, because toPointer checks nothing.
    const MessageWord answer = receiver.send(take, MessageWord::pointer(&payload), {});
    EXPECT_EQ("row seen", payload);
    EXPECT_EQ(&payload, answer.toPointer<std::string>());
}

class PostedMessageTest : public UiTest {};

TEST_F(PostedMessageTest, APostedMessageWaitsBehindWhatTheLoopAlreadyHolds)
{
    const unsigned note = RegisteredMessages::registerName("KestrovaTest_Note");
    std::vector<std::string> order;
    MessageReceiver receiver;
    receiver.onMessage(note, [&](MessageWord w, MessageWord) {
        order.push_back("message " + std::to_string(w.toNumber()));
        return MessageWord();
    });
    platform::ui::GuiThread::post([&] { order.push_back("earlier call"); });
    receiver.post(note, MessageWord::number(1), {});
    // Sent last but handled first, since send does not go through the queue. The other two keep
    // the order in which they were queued.
    receiver.send(note, MessageWord::number(2), {});
    EXPECT_EQ((std::vector<std::string>{"message 2"}), order);
    app().processEvents();
    EXPECT_EQ((std::vector<std::string>{"message 2", "earlier call", "message 1"}), order);
}

TEST_F(PostedMessageTest, AMessagePostedToAReceiverThatWentIsDropped)
{
    const unsigned note = RegisteredMessages::registerName("KestrovaTest_Gone");
    int seen = 0;
    auto receiver = std::make_unique<MessageReceiver>();
    receiver->onMessage(note, [&](MessageWord, MessageWord) {
        ++seen;
        return MessageWord();
    });
    receiver->post(note, {}, {});
    // The receiver goes while its message is still queued, so the weak reference can no longer be
    // locked when the loop gets there.
    receiver.reset();
    app().processEvents();
    EXPECT_EQ(0, seen);
}

} // namespace
