/*
 * Gives the tests a double-precision pi from the standard library.
 */
#pragma once

#include <numbers>

inline constexpr double Pi = std::numbers::pi;
