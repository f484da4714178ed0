#pragma once

#include "platform/fbx/FbxDocument.h"
#include "platform/fbx/FbxLayout.h"
#include "platform/fbx/FbxNode.h"
#include "platform/fbx/FbxRecord.h"
#include "platform/fbx/FbxTimeMode.h"

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace platform::fbx::detail {

// Record and value names of the FBX 6.x scene layout; 5.x lays out its takes
// and its models' attribute records alike.
inline constexpr std::string_view kFbxObjectsName = "Objects";
inline constexpr std::string_view kFbxDefinitionsName = "Definitions";
inline constexpr std::string_view kFbxObjectTypeName = "ObjectType";
inline constexpr std::string_view kFbxCountName = "Count";
inline constexpr std::string_view kFbxConnectionsName = "Connections";
inline constexpr std::string_view kFbxTakesName = "Takes";
inline constexpr std::string_view kFbxModelName = "Model";
inline constexpr std::string_view kFbxModelPrefix = "Model::";
inline constexpr std::string_view kFbxGlobalSettingsName = "GlobalSettings";
inline constexpr std::string_view kFbxProperties60Name = "Properties60";
inline constexpr std::string_view kFbxPropertyName = "Property";
inline constexpr std::string_view kFbxConnectName = "Connect";
inline constexpr std::string_view kFbxObjectLink = "OO";
inline constexpr std::string_view kFbxCurrentTakeName = "Current";
inline constexpr std::string_view kFbxTakeName = "Take";
inline constexpr std::string_view kFbxChannelName = "Channel";
inline constexpr std::string_view kFbxTransformChannel = "Transform";
inline constexpr std::string_view kFbxTranslationChannel = "T";
inline constexpr std::string_view kFbxRotationChannel = "R";
inline constexpr std::string_view kFbxScalingChannel = "S";
inline constexpr std::string_view kFbxAxisX = "X";
inline constexpr std::string_view kFbxAxisY = "Y";
inline constexpr std::string_view kFbxAxisZ = "Z";
inline constexpr std::string_view kFbxDefaultName = "Default";
inline constexpr std::string_view kFbxKeyCountName = "KeyCount";
inline constexpr std::string_view kFbxKeyName = "Key";
inline constexpr std::string_view kFbxLocalTimeName = "LocalTime";
inline constexpr std::string_view kFbxFileNameName = "FileName";
inline constexpr std::string_view kFbxCommentsName = "Comments";
inline constexpr std::string_view kFbxReferenceTimeName = "ReferenceTime";
inline constexpr std::string_view kFbxShadingName = "Shading";
inline constexpr std::string_view kFbxTimeModeProperty = "TimeMode";
inline constexpr std::string_view kFbxEncryptionTypeName = "EncryptionType";
inline constexpr std::string_view kFbxVersionRecordName = "Version";
inline constexpr std::string_view kFbxVisibilityName = "Visibility";
inline constexpr std::string_view kFbxRotationActiveName = "RotationActive";
// A model's rotation order, and the one the reader turns every model in.
inline constexpr std::string_view kFbxRotationOrderName = "RotationOrder";
inline constexpr double kFbxRotationOrderXYZ = 0.0;
// A 6.x property's values follow its name, type and flags.
inline constexpr std::size_t kFbxPropertyValuesAt = 3;
// The other records a take's channel holds.
inline constexpr std::string_view kFbxKeyVersionName = "KeyVer";
inline constexpr std::string_view kFbxColorName = "Color";
inline constexpr std::string_view kFbxLayerTypeName = "LayerType";

// Records of the FBX 5.x scene layout: a parent's children by model name,
// and the global settings with the frame rate as text ("25", "29.97").
inline constexpr std::string_view kFbx5ChildrenName = "Children";
inline constexpr std::string_view kFbx5SettingsName = "Settings";
inline constexpr std::string_view kFbx5FrameRateName = "FrameRate";

// The model type names of node attributes.
inline constexpr std::string_view kFbxNullType = "Null";
inline constexpr std::string_view kFbxRootType = "Root";
inline constexpr std::string_view kFbxLimbType = "Limb";
inline constexpr std::string_view kFbxLimbNodeType = "LimbNode";
inline constexpr std::string_view kFbxMeshType = "Mesh";
inline constexpr std::string_view kFbxNurbsSurfaceType = "NurbsSurface";

// Attribute records of a model.
inline constexpr std::string_view kFbxTypeFlagsName = "TypeFlags";
inline constexpr std::string_view kFbxSkeletonFlag = "Skeleton";
inline constexpr std::string_view kFbxVerticesName = "Vertices";
inline constexpr std::string_view kFbxPolygonIndexName = "PolygonVertexIndex";
inline constexpr std::string_view kFbxGeometryVersionName = "GeometryVersion";
inline constexpr std::string_view kFbxNurbsOrderName = "NurbsSurfaceOrder";
inline constexpr std::string_view kFbxDimensionsName = "Dimensions";
inline constexpr std::string_view kFbxFormName = "Form";
inline constexpr std::string_view kFbxPointsName = "Points";
inline constexpr std::string_view kFbxFlipName = "Flip";
inline constexpr std::string_view kFbxFormPeriodic = "Periodic";
inline constexpr std::string_view kFbxFormClosed = "Closed";
inline constexpr std::string_view kFbxFormOpen = "Open";

// Letters of a key: its interpolation, its tangent mode, whether it is
// weighted, and the mark before its velocities.
inline constexpr char kFbxKeyConstant = 'C';
inline constexpr char kFbxKeyLinear = 'L';
inline constexpr char kFbxKeyCubic = 'U';
inline constexpr char kFbxKeyTangentAutomatic = 'a';
inline constexpr char kFbxKeyTangentUser = 'u';
inline constexpr char kFbxKeyUnweighted = 'n';
inline constexpr char kFbxKeyWeighted = 'w';
inline constexpr char kFbxKeyVelocity = 'v';

// The values of one key as this layer writes it: time, value, the
// interpolation, the tangent, weight and velocity marks, each with two
// numbers.
inline constexpr std::size_t kFbxValuesPerKey = 12;

// No record: where a record stood when the file had none.
inline constexpr std::size_t kFbxNoRecord = static_cast<std::size_t>(-1);
// Doubles hold whole numbers exactly up to here.
inline constexpr double kFbxExactWholeLimit = 9007199254740992.0;
// The members of FbxVectorProperty.
inline constexpr std::size_t kFbxVectorPropertyCount = 6;

// Shading letters.
inline constexpr char kFbxShadingHard = 'Y';
inline constexpr char kFbxShadingWireFrame = 'W';

// The format's numbers of the time modes this layer knows.
inline constexpr std::int64_t kFbxFileTimeModeDefault = 0;
inline constexpr std::int64_t kFbxFileTimeMode120 = 1;
inline constexpr std::int64_t kFbxFileTimeMode100 = 2;
inline constexpr std::int64_t kFbxFileTimeMode48 = 5;
inline constexpr std::int64_t kFbxFileTimeMode60 = 3;
inline constexpr std::int64_t kFbxFileTimeMode50 = 4;
inline constexpr std::int64_t kFbxFileTimeMode30 = 6;
inline constexpr std::int64_t kFbxFileTimeModeNtsc = 9;
inline constexpr std::int64_t kFbxFileTimeModePal = 10;
inline constexpr std::int64_t kFbxFileTimeModeCinema = 11;

std::int64_t fbxFileTimeMode(FbxTimeMode mode);
// Default for a number this layer does not know.
FbxTimeMode fbxTimeModeFromFile(std::int64_t code);
// A number as a warning shows it: a whole one without a point.
std::string fbxShownNumber(double value);

// 6.x: "Model::" and the name; 5.x: the name.
std::string fbxModelRecordName(std::string_view nodeName, FbxLayout layout);
// The node name of a model name (6.x: the name itself when it has no prefix).
std::string fbxNodeNameFromModel(std::string_view modelName, FbxLayout layout);

// The name of a vector property in Properties60 (6.x), and of the model's
// record that holds it in 5.x: empty for the pre- and post-rotation, which
// 5.x files do not carry.
std::string_view fbxVectorPropertyName(FbxVectorProperty which);
std::string_view fbx5VectorRecordName(FbxVectorProperty which);

// The frame rate text of a 5.x file for the mode; empty for Default, which
// a file tells by having none.
std::string fbx5FrameRateText(FbxTimeMode mode);
// Default for a rate of no mode this layer knows.
FbxTimeMode fbxTimeModeFromFrameRate(double rate);

// The text of the value at the index, or null.
const std::string* fbxTextValue(const FbxRecord& record, std::size_t index);
// The values from the index on as numbers, arrays flattened (the ASCII form
// reads a record of two or more numbers as an array); none when one is not a
// number.
std::optional<std::vector<double>> fbxNumberValues(const FbxRecord& record, std::size_t from = 0);

// The Property record of that name in the record's Properties60, or null.
const FbxRecord* fbxFindProperty(const FbxRecord& owner, std::string_view name);
// Sets the numbers of the named property, keeping its name, type and flags
// when it is there, or adds it at the end of Properties60 (made when
// missing).
void fbxSetProperty(FbxRecord& owner, std::string_view name, std::string_view type, std::string_view flags,
                    std::vector<FbxValue> numbers);

// Where the first top-level record of that name stands.
std::optional<std::size_t> fbxTopRecordIndex(const FbxDocument& document, std::string_view name);

// The first child of that name and, when given, first text value.
FbxRecord* fbxFindChild(FbxRecord& record, std::string_view name, std::optional<std::string_view> text = {});
const FbxRecord* fbxFindChild(const FbxRecord& record, std::string_view name,
                              std::optional<std::string_view> text = {});
// The first child of that name made to hold exactly these values, appended
// when missing.
FbxRecord& fbxSetChild(FbxRecord& record, std::string_view name, std::vector<FbxValue> values);

} // namespace platform::fbx::detail
