#pragma once

// The viewport input's tool list as the modes reach it: the editing tools'
// input implements it next to ViewportInput.
class ViewportTools {
public:
    virtual ~ViewportTools() = default;

    // The pose tool's settings.
    enum PoseToolSetting { POSE_MOVE = 0, POSE_ROTATE = 1 };

    // Makes tool `number` current (numbers from 10 up are ignored).
    virtual void selectTool(int number) = 0;
    virtual int getCurrentToolNumber() = 0;
    virtual void setPoseToolSetting(PoseToolSetting setting) = 0;
};
