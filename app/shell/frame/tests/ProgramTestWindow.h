#pragma once

// The main window's client sizes the program test gives it: its usual
// window, and one as narrow as a first start makes it (two thirds of the
// 1280 pixel screen). The toolbar's unit tests check that the scene set
// fits the first in one row and wraps in the second, long before a program
// run would.
struct ProgramTestWindow {
    static constexpr int kWidth = 1024;
    static constexpr int kHeight = 700;
    static constexpr int kFirstStartWidth = 853;
};
