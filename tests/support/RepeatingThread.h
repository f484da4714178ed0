#pragma once

#include "tests/support/Patience.h"

#include <atomic>
#include <chrono>
#include <functional>
#include <thread>

// A thread that runs one round of work again and again until it goes, as
// the renderer's thread reads the scene for each frame. A test changes what
// the rounds read between them and waits for a round begun after the change.
class RepeatingThread {
public:
    explicit RepeatingThread(std::function<void()> round)
        : m_thread([this, round = std::move(round)] {
              while (!m_stop) {
                  round();
                  ++m_rounds;
              }
          })
    {
    }
    ~RepeatingThread()
    {
        m_stop = true;
        m_thread.join();
    }
    RepeatingThread(const RepeatingThread&) = delete;
    RepeatingThread& operator=(const RepeatingThread&) = delete;

    // Whether a whole round begun after this call ends within the patience:
    // the round under way may have begun before.
    bool waitForANewRound() const
    {
        const int before = m_rounds;
        const auto deadline = std::chrono::steady_clock::now() + Patience::kLimit;
        while (m_rounds < before + 2 && std::chrono::steady_clock::now() < deadline)
            std::this_thread::yield();
        return m_rounds >= before + 2;
    }

private:
    std::atomic<bool> m_stop{false};
    std::atomic<int> m_rounds{0};
    std::thread m_thread;
};
