#pragma once

// Process-wide settings of the program.
class SystemInfo {
public:
    // Made on first use.
    static SystemInfo& getInstance();

    // Whether floats are stored with their exact bit pattern beside the
    // decimal text.
    bool saveBinaryAttributes = true;

    SystemInfo(const SystemInfo&) = delete;
    SystemInfo& operator=(const SystemInfo&) = delete;

private:
    SystemInfo() = default;
};
