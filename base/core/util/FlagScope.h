#pragma once

// Sets a flag for as long as it lives and clears it after, however the scope
// ends: a state the code within it is in (reading a node's part, drawing a
// frame, a check that keeps the console quiet). The flag is a bool or an
// atomic one.
template <typename Flag>
class FlagScope {
public:
    explicit FlagScope(Flag& flag) : m_flag(flag) { m_flag = true; }
    ~FlagScope() { m_flag = false; }
    FlagScope(const FlagScope&) = delete;
    FlagScope& operator=(const FlagScope&) = delete;

private:
    Flag& m_flag;
};
