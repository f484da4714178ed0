#pragma once

// The collision sensors' program-wide cache of body-pair sensors. It refers
// to sensors of the running characters without owning them, so a run-time
// character empties it when it goes. The sensor kinds install it; while none
// is installed there is nothing to empty.
class BodyPairSensorCache {
public:
    virtual ~BodyPairSensorCache() = default;

    // Erases every entry; the sensors are not deleted.
    virtual void clear() = 0;

    // The installed cache, or null.
    static BodyPairSensorCache* getInstance();
    static void setInstance(BodyPairSensorCache* cache);
};
