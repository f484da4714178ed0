#pragma once

namespace platform::physics {

// Every object of the physics layer. The backend that realises it may keep
// one handle of its own in it.
class KitObject {
public:
    KitObject() = default;
    KitObject(const KitObject&) = delete;
    KitObject& operator=(const KitObject&) = delete;
    virtual ~KitObject() = default;

    void* kitHandle() const { return m_kitHandle; }
    void setKitHandle(void* handle) { m_kitHandle = handle; }

private:
    void* m_kitHandle = nullptr;
};

} // namespace platform::physics
