#pragma once

// What the OglRenderer's sources share and nothing else includes: the names
// of the materials that start-up, the settings, the material commands and
// the label factory all look up.
namespace OglRendererDetail {

inline constexpr const char* BackgroundMaterial = "background";
inline constexpr const char* LabelsMaterial = "labels";
inline constexpr const char* ActiveViewMaterial = "activeView";
inline constexpr const char* EditActiveViewMaterial = "editActiveView";
inline constexpr const char* GridMajorMaterial = "gridMajor";
inline constexpr const char* GridMinorMaterial = "gridMinor";

} // namespace OglRendererDetail
