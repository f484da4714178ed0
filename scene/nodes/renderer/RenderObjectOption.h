#pragma once

// The process-wide render-object option that the editing program turns on:
// while it is on, the nodes marked as render-excluded (the default ground
// and the body made for it) get no render objects of their own. Off until
// set.
class RenderObjectOption {
public:
    static void set(bool on);
    static bool isOn();
};
