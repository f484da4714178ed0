#pragma once

// Whatever fades a render object's colour towards its fade colour.
class FadeSource {
public:
    virtual ~FadeSource() = default;

    // 0 shows the object's own colour, 1 the fade colour.
    virtual float getFadeFraction() = 0;
};
