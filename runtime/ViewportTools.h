#pragma once

// The viewport input's tool list as the modes reach it: the editing tools'
// input implements it next to ViewportInput.
class ViewportTools {
public:
    virtual ~ViewportTools() = default;

    // Makes tool `number` current (numbers from 10 up are ignored).
    virtual void selectTool(int number) = 0;
};
