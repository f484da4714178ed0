#pragma once

// What the OglRenderer's sources share and nothing else includes: the names
// of the materials that start-up, the settings, the material commands and
// the label factory all look up.
namespace OglRendererDetail {

inline constexpr const char* kBackgroundMaterial = "background";
inline constexpr const char* kLabelsMaterial = "labels";
inline constexpr const char* kActiveViewMaterial = "activeView";
inline constexpr const char* kEditActiveViewMaterial = "editActiveView";
inline constexpr const char* kGridMajorMaterial = "gridMajor";
inline constexpr const char* kGridMinorMaterial = "gridMinor";

} // namespace OglRendererDetail
