#pragma once

#include <cstddef>
#include <functional>
#include <string>

// Runs work in a forked child whose address space may grow by at most a
// given number of bytes beyond what this process has mapped, and whose
// processor time is bounded too, so that a test can show that some work
// needs little memory and little time without timing it. The result is the
// value `work` returns (0 to 250), OutOfMemory when it threw std::bad_alloc,
// or Killed when the child ended otherwise (a crash, the time limit).
// Sanitizer builds reserve huge shadow mappings, where an address-space
// limit means nothing: there Available() is false and such tests skip.
class ChildLimits {
public:
    static constexpr int kOutOfMemory = 253;
    static constexpr int kKilled = 254;

    static bool Available();
    static int Run(std::size_t growthBytes, unsigned cpuSeconds, const std::function<int()>& work);

    // Runs a reader of the file `name` as Run does, for a file it should
    // refuse with an `Error` whose message names the file and holds
    // `refusal`, or read when `refusal` is empty. The result is 0 for such
    // a refusal, what `read` returns when it reads the file, 2 for a refusal
    // of a file it should read and 3 for a refusal saying something else,
    // or Run's own results.
    template <class Error>
    static int RunReader(std::size_t growthBytes, unsigned cpuSeconds, const std::string& name,
                         const std::string& refusal, const std::function<int()>& read)
    {
        return Run(growthBytes, cpuSeconds, [&] {
            try {
                return read();
            } catch (const Error& e) {
                const std::string what = e.what();
                if (refusal.empty())
                    return 2;
                return what.find(name) != std::string::npos && what.find(refusal) != std::string::npos ? 0 : 3;
            }
        });
    }
};
