#pragma once

// The file dialogs' filter pairs of the interchange formats, each a
// description and its patterns, each followed by a bar; a filter ends with
// kAllFiles. The program's own document kinds are FileTypes' (FileProject.h).
namespace InterchangeFilters {
inline constexpr const char* kAllFiles = "All Files (*.*)|*.*||";
inline constexpr const char* kAnimation =
    "Animation Files (*.asf;*.amc;*.bvh;*.fbx;*.xsi;*.vst;*.vsk;*.v)|*.asf;*.amc;*.bvh;*.fbx;*.xsi;*.vst;*.vsk;*.v|";
inline constexpr const char* kAsf = "ASF Files (*.asf)|*.asf|";
inline constexpr const char* kAmc = "AMC Files (*.amc)|*.amc|";
inline constexpr const char* kAsf11 = "ASF 1.1 Files (*.asf)|*.asf|";
inline constexpr const char* kAmc11 = "AMC 1.1 Files (*.amc)|*.amc|";
inline constexpr const char* kAsf20 = "ASF 2.0 Files (*.asf)|*.asf|";
inline constexpr const char* kAmc20 = "AMC 2.0 Files (*.amc)|*.amc|";
inline constexpr const char* kAvi = "AVI Files (*.avi)|*.avi|";
inline constexpr const char* kBvh = "BVH Files (*.bvh)|*.bvh|";
inline constexpr const char* kCsm = "CSM Files (*.csm)|*.csm|";
inline constexpr const char* kFbx = "FBX Files (*.fbx)|*.fbx|";
inline constexpr const char* kFbx60 = "FBX 6.0 Files (*.fbx)|*.fbx|";
inline constexpr const char* kFbx50 = "FBX 5.0 Files (*.fbx)|*.fbx|";
inline constexpr const char* kCdl = "CDL Files (*.cdl)|*.cdl|";
inline constexpr const char* kObj = "OBJ Files (*.obj)|*.obj|";
inline constexpr const char* kXsi = "XSI Files (*.xsi)|*.xsi|";
inline constexpr const char* kVstVsk = "VST/VSK Files (*.vst, *.vsk)|*.vst;*.vsk|";
inline constexpr const char* kV = "V Files (*.v)|*.v|";
} // namespace InterchangeFilters
