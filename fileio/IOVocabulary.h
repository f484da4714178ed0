#pragma once

#include <array>
#include <string>

// The fixed texts the import and export road shares: the option dialogs'
// lists (each entry's index is the value IOOptions stores), caption
// prefixes, the names imports give characters, the dotXSI texts and the
// application names keyboard profiles are grouped by. Each is defined here
// once. The animation channel suffixes belong to the scene's transforms
// (AnimatableTransform::getChannelName), below this library.
namespace IOVocabulary {

// "Linear Units:" (IOOptions::distanceUnit).
inline constexpr std::array<const char*, 5> kLengthUnits = {"Metres", "Centimetres", "Millimetres", "Inches", "Feet"};
// "Angular Units:" (IOOptions::angleUnit).
inline constexpr std::array<const char*, 3> kAngleUnits = {"Degrees", "Radians", "Revolutions"};
// "Accuracy:" of the motion transfer (IOOptions::retargetAccuracy).
inline constexpr std::array<const char*, 3> kAccuracies = {"Fast", "Medium", "Accurate"};
// The reference frames of the options dialogs' space list
// (IOOptions::refFrame); the offset entry only where the format offers it.
inline constexpr const char* kSpaceWorld = "World";
inline constexpr const char* kSpaceCharacterOffset = "Character+Offset";
inline constexpr const char* kSpaceCharacter = "Character";
// "Orientation:"; entry 0 is IOOptions::isYUp on.
inline constexpr std::array<const char*, 2> kUpAxes = {"Y-Axis Up", "Z-Axis Up"};

// Between a character file's base name and the character format's key.
inline constexpr const char* kReferenceInfix = "_ref.";
// The format key of stored characters, which names their extension too.
inline constexpr const char* kCharacterFormatKey = "KPC";
inline constexpr const char* kExportCaption = "Export: ";
inline constexpr const char* kReplaceCaption = "Replace: ";
inline constexpr const char* kImportCaption = "Import: ";
// What the FBX, dotXSI and BVH character imports name a character; its
// display name is the file's base name and the suffix.
inline constexpr const char* kImportedCharacterName = "character";
inline constexpr const char* kImportedDisplaySuffix = " Animation";
// An FBX node name is cut at this marker.
inline constexpr const char* kFBXNameMarker = "_ncl";
// What the native character import names a character.
inline constexpr const char* kNativeCharacterName = "character01";
inline constexpr const char* kNativeDisplayName = "Character01";
inline constexpr const char* kXSIDefaultName = "XSI File";
inline constexpr const char* kXSINameSeparator = ".";
inline constexpr const char* kXSIExportProgress = "Exporting XSI file...";
inline constexpr const char* kXSIImportProgress = "Importing XSI file...";
inline constexpr const char* kXSIOriginator = "Tavolant kestrova 2.0";

// Keyboard-profile application names; entry i shows image i + 1 (image 0
// is the standard profiles').
inline constexpr std::array<const char*, 5> kProfileApplications = {"LightWave", "MotionBuilder", "Maya", "3ds max",
                                                                      "SOFTIMAGE| XSI"};

// The reference character stored beside a character file: the file's
// folder and base name, "_ref." and "KPC", found whatever the case of its
// name. Empty when there is none.
std::string findReferenceCharacterFile(const std::string& characterFile);

} // namespace IOVocabulary
