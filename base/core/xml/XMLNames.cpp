/*
 * Maps the XML vocabulary between names and integer tokens, in both directions. The position of a
 * name in one constant table is its token, so getName() is a bounded array read, while getToken()
 * asks a hash map built from the same table on first use. Inserting, removing or reordering names
 * in the middle would renumber all names after that point, and any code or data that relies on the
 * old numbers would then mean other names. Neither direction throws for unknown input: a bad token
 * gives an empty view and an unknown name gives kUndefinedToken.
 */
#include "base/core/xml/XMLNames.h"

#include <array>
#include <string>
#include <unordered_map>

namespace XMLNames {

namespace {

// The vocabulary by token. Mostly in byte order, but not entirely
// ("QXProject" sits among the N names), so lookups go through a hash map and
// never through a binary search.
constexpr std::array<std::string_view, kTokenCount> kNames = {
    // 0
    "ASF", "AcclaimAxisOrientation", "Action", "Actions", "Activation", "ActiveViewFrameColor", "Ambient",
    "AmbientColor", "AmbientLight", "Amplitude", "AmplitudeLeftRight", "AmplitudeSideways", "AmplitudeUpDown",
    "AngularStrength", "AngularVelocity", "AngularVelocityDamping", "AngularVelocityOFF", "Animation",
    "AnimationEvent", "Association", "Attenuation", "AutoIncrementFileName", "Axis", "AxisDefine", "B", "BVH",
    "BackCutPlane", "BackGroundColor", "Background", "BaseForceCap", "Behaviour", "BehaviourEvent",
    "BehaviourVariables", "BitmapExporter", "BridgeParams", "Calibration", "Calibrations", "Camera",
    "CameraTool", "Cameras", "Caps", "Center", "Channel", "ChannelRange", "Character", "Characterization",
    "Characters", "Child", "ChildJoints", "ChildNodes",
    // 50
    "Children", "Chromosome", "ChromosomeDescriptor", "ChromosomeDescriptors", "ChromosomeSize",
    "Chromosomes", "Cluster", "CollisionSurface", "Color", "ColorDepth", "CompoundSensor", "Configuration",
    "Configurations", "Connections", "Constraint", "ConstraintFramesScale", "Controller",
    "ControllerConnector", "ControllerConnectors", "ControllerInterface", "CreateableSymbol", "CurrentValues",
    "Damping", "DebugDraw", "DefaultFrame", "DefaultMaterialInteraction", "DefaultTransitions", "Density",
    "Description", "DesiredAngle", "DesiredPose", "DesiredPoseEvent", "DesiredPoses", "DesiredRotation",
    "DesiredValue", "Destination", "DiffuseColor", "Direction", "DirectionalLight", "Directions",
    "DisplacementSensors", "DisplayFrameRate", "Double", "DriveFrameOffset", "During", "Effector",
    "EffectorGroup", "EffectorParameters", "EffectorPoses", "Effectors",
    // 100
    "Element", "Embedded", "EmbeddedObject", "EmbeddedObjectWithProperties", "Engine", "Entry", "Environment",
    "Evaluator", "EventRootStates", "Events", "EvolveEngine", "EvolveParams", "Exit", "Expected", "Export",
    "ExportImages", "Exports", "Expression", "ExpressionEntries", "ExpressionEntry", "ExpressionManager",
    "ExternalStateRef", "F", "FBX", "FSM", "FSMViewProperties", "Faces", "FieldOfView", "File", "FileManager",
    "FileProjectTemplate", "FileProperties", "FileProps", "FileTemplate", "FileTemplates", "Files",
    "FirstFrame", "FitnessDeltaForLogging", "FitnessSortOrder", "FixedPathJoint", "FluidObject", "Font",
    "Force", "ForceCap", "ForceEvent", "ForceEvents", "ForceLogAfter", "ForceTool", "ForceVector",
    "FrameRate",
    // 150
    "FrameStepSize", "Friction", "FrontCutPlane", "FullScreen", "FullyRecurrentNet", "G", "Geometry",
    "Gradient", "GradientCap", "GraphEntries", "GraphEntryData", "GraphView", "GraphXRange", "Graphic",
    "Graphics", "Gravity", "Grid", "GridOn", "HFullscreenRes", "HRes", "HalfCenterSystem", "Hard",
    "HardLimits", "Hinge", "HingeConstraint", "HingeLimits", "HingeToSkeletalJointMap", "IOOptions",
    "IOSessions", "Imports", "IncarnationEvent", "IndexFormat", "Individual", "Inertia", "InertialBody",
    "InitialAngle", "InitialAxis", "InitialHingeAngle", "InitialSelectBufSize", "InitialValues", "Input",
    "InputScale", "Inputs", "IntegralGradient", "InternalTimeStep", "Interpreter", "Interpreters",
    "IsSingleThreaded", "IsYUp", "Joint",
    // 200
    "JointLimits", "Joints", "Key", "KeyContainer", "KeyMapping", "KeyPress", "KeyRef", "KeyboardProfiles",
    "Length", "Lights", "LightsFile", "LineWidth", "LinearVelocity", "LinearVelocityDamping",
    "LinearVelocityOFF", "LinkedFile", "LinkedFiles", "Location", "Locations", "Lookat", "Lower",
    "LowerLimit", "MajorLineColor", "Marker", "Markers", "Material", "MaterialInteraction",
    "MaterialInteractions", "MaterialOptions", "MaterialPair", "MaterialPairs", "Materials", "MaterialsFile",
    "Matrix3", "Matrix4", "MaxAccumulation", "MaxAdhesiveForce", "MaxGenWithoutFitnessIncrease",
    "MaxGenerationsPerRun", "MaxNumBodies", "MaxNumCollisionObjects", "MaxNumCollisionPairs",
    "MaxNumConstraints", "MaxNumMaterials", "MaxTime", "MemorySpan", "MetaBodies", "MetaBody",
    "MetaBodyConstraint", "MetaBodyOff",
    // 250
    "MinInitialFitness", "MinValidDistance", "MinorLineColor", "MocapSession", "MouseCalibration",
    "MouseDolly", "MultiController", "MutationRate", "MutationSize", "MutationSizeGradient", "N", "QXProject",
    "NSystem", "Name", "Node", "Nodes", "Normals", "Note", "Null", "NumFrames", "NumInputs", "NumMajor",
    "NumMinor", "NumNodes", "NumOutputs", "NumSignals", "NumSubNetworks", "NumTicksToRun", "Object",
    "Objects", "Offset", "Opacity", "Orientation", "Output", "OutputBuffer", "OutputFormat", "OutputPath",
    "OutputScale", "Outputs", "Pair", "Pairs", "PanCrane", "Param", "Parameters", "Parent", "ParentElement",
    "Path", "Physics", "PickingSensitivity", "PlaybackRange",
    // 300
    "PlotInterval", "Point", "Population", "Pose", "PoseToolOptions", "Poses", "Position", "PositionFormat",
    "PositionStrength", "Preferences", "PrimaryBehaviour", "PrimaryConstraint", "PrimaryFrameOffset",
    "PrimarySlip", "PrimitiveGraphics", "ProjectFiles", "QuatChannel", "R", "RPRO", "RPROJoint", "RPROMagnet",
    "RandomNumberSeed", "Rect", "RefNames", "Relationship", "RelationshipOff", "Relationships",
    "RenderViewOnly", "Renderer", "ResetBeforeCapture", "Restitution", "Rig", "RigEvent", "RigNode",
    "RigNodes", "Root", "RuntimeParams", "SaveIndividuals", "SaveLatestGenerationOnly", "SaveRange", "Scale",
    "Scene", "SecondaryBehaviour", "SecondaryBehaviours", "SecondaryConstraint", "SecondaryFrameOffset",
    "SecondarySlip", "SeedFileName", "SelectionMethod", "SelectionTool",
    // 350
    "SelectionVariable", "SelectionVariableWithProperties", "Sensor", "Sensors", "SeverBehaviourEvents",
    "SeverEvent", "Size", "SkeletalEffectorParameters", "SkeletalJoint", "SkeletalJointLimits", "Skeleton",
    "Slices", "Slip", "Soft", "SoftLimits", "SourceRigNode", "SpaceParams", "SpecularColor", "SpeedUpFactor",
    "SpotLight", "Stacks", "StartFrame", "State", "StateMachineView", "StateRef", "Stiffness",
    "StopAfterCapture", "SubNetwork", "SubParent", "SubStates", "Swing1Hard", "Swing1Soft", "Swing2Hard",
    "Swing2Soft", "T", "TFSM", "TFSMS", "TargetFitness", "TargetRigNode", "TargetSelection", "Task",
    "TaskManager", "TaskTemplate", "Tasks", "TerminationHeight", "TertiaryBehaviour", "TertiaryBehaviours",
    "Test", "Text", "Texture",
    // 400
    "TextureCoords", "ThreeLayerNet", "Threshold", "TimeConstant", "TimeStepSize", "TonicInput",
    "ToolGraphics", "TopFraction", "Torque", "TransformMatrix", "Transformation", "Transition",
    "TransitionEvent", "Transitions", "TrigPolyOrder", "Trigger", "TriggerManager", "TwistAndSwingConstraint",
    "TwistHard", "TwistSoft", "Units", "UpVector", "Upper", "UpperLimit", "Urgency", "UrgencyLeftRight",
    "UrgencySideways", "UrgencyUpDown", "UsePositionBuffer", "V", "VFullscreenRes", "VRes", "Value",
    "ValuePtr", "Variable", "Variables", "Vector3", "Vector4", "VersionControlPreferences", "Vertices", "Vi",
    "VideoPlane", "View", "ViewableRange", "ViewportCameras", "Viewports", "VirtualMuscle",
    "VirtualMuscleSelection", "Visibility", "Vj",
    // 450
    "Vk", "Vp", "W", "WheelDolly", "Width", "Wiggler", "WindowFunction", "WindowGain", "WireFrame", "World",
    "WorldParams", "WorldSensor", "X", "XMLAnalyzer", "Y", "YawPitch", "Z", "accessMode",
    "accumulationMethod", "active", "activeConfig", "activeView", "addToFrameBuffer", "alt", "angle",
    "angleUnit", "angularDriveMode", "apertureX", "apertureY", "attachedToFrameBuffer", "attachmentName",
    "attr1", "attrib", "autoStretchLimits", "bValue", "backCutPlane", "behaviourName", "behavioursEnabled",
    "bentryBlendPeriod", "bfitness", "bfriction", "bhingeLimitSize", "bin", "binitialHingeAngle",
    "blengthScale", "blinearDamping", "blinearForceLimit", "blinearStiffness", "bmassScale",
    "bmaxAdhesiveForce",
    // 500
    "bone", "bottom", "bparam0", "bparam1", "bparam2", "bpositionBufferFrameRate", "bprimarySlip", "bradius",
    "brelativeAcceleration", "brestitution", "bsecondarySlip", "bsimulationFrameRate", "bsoftness",
    "bstrength", "bswing1Size", "bswing2Size", "bswingDamping", "bswingForceLimit", "bswingLimitSize",
    "bswingStiffness", "bt", "btimeDelay", "btwistDamping", "btwistForceLimit", "btwistLimitSize",
    "btwistSize", "btwistStiffness", "buildVersion", "bvalue", "bw", "bx", "by", "bz", "cam0", "cam1", "cam2",
    "cam3", "cameras", "centreOfInterest", "character", "characterVersion", "chromosomeSize",
    "codeWindowFontSize", "collidesWithAncestors", "collidesWithParent", "collidesWithSiblings", "collision",
    "collisionEnabled", "color", "comment",
    // 550
    "condition", "controllerName", "count", "cpuType", "createDefaultCollisionModel", "createHingeLimits",
    "createSwingLimits", "createTwistLimits", "ctrl", "currentAngle", "currentMap", "de", "decomposition",
    "deleteExisting", "density", "description", "desiredAngle", "displayName", "distanceUnit", "dof",
    "dofOrder", "drawActions", "drawConditionNumber", "drawConditions", "drawDepth", "drawVariables",
    "driven", "duration", "during", "editable", "effector", "elementName", "enableNonSphericalInertialBodies",
    "enabled", "end", "endFrame", "endFrameNumber", "endTime", "entry", "entryBlendPeriod", "evaluator",
    "exportUnboundedAngles", "expression", "extension", "externalName", "fStop", "factor", "fieldOfView",
    "file", "fileName",
    // 600
    "filmGate", "fitness", "fitnessDeltaForLogging", "fitnessMax", "fitnessMin", "fixedCoords", "fk",
    "fluidObject", "focalLength", "focusDistance", "fontScaleFactor", "fontSize", "forceLogAfter",
    "frameBufferResolution", "frameNumber", "frameOffset", "frameRate", "frameThickness", "friction",
    "frictionEnabled", "frontCutPlane", "graphical", "gravity", "gravityEnabled", "groundEnabled", "height",
    "hide", "hingeLimitSize", "history", "holdMode", "id", "ignoreRigNodePostion", "importName", "inactive",
    "inactiveDim", "index", "initialAngle", "initialPhysicsTicks", "initialSelectBufSize",
    "initialStrengthScale", "initialValue", "inputComparison", "inputName", "inputThreshold", "interaction",
    "interactionElement", "ioName", "isActive", "isAlwaysOn", "isCollisionEnabled",
    // 650
    "isEditable", "isFluidEnabled", "isInGlobalTargetMode", "isInitTargetPoseEnabled", "isLocked",
    "isRendered", "isStockCharacterBased", "isTimelineExpanded", "isTimelineVisible", "isUseSubTicksEnabled",
    "isVirtualMuscle", "isYUp", "ja", "joint", "jointName", "keepOffset", "key", "kg", "label", "left",
    "length", "lengthScale", "limit", "lineWidth", "linearDamping", "linearDriveMode", "linearEnabled",
    "linearForceLimit", "linearStiffness", "localView", "lockType", "lower", "lowerBound", "lowerDamping",
    "lowerInitLimit", "lowerLimit", "lowerRestitution", "lowerStiffness", "magnitude", "marker", "mass",
    "massScale", "material", "materialA", "materialB", "maxAdhesiveForce", "maxCentralVelocity", "maxForce",
    "maxGenWithoutImprovement", "maxGenerationsPerRun",
    // 700
    "maxNumBodies", "maxNumCollisionObjects", "maxNumCollisionPairs", "maxNumConstraints",
    "maxNumPhysicsTicks", "maxOccurs", "metaBodies", "metaBody", "metaBody0", "metaBody1", "metaBodyName",
    "minOccurs", "mode", "mouseDolly", "mustCreateAnimEvent", "mustCreateSimulationEvents", "mustExist",
    "mutationRate", "mutationRateMax", "mutationRateMin", "mutationSize", "mutationSizeGradient",
    "mutationSizeMax", "mutationSizeMin", "name", "nodeName", "normals", "numHidden", "numRequiredObjects",
    "numTicksToRun", "numTicksToSimulate", "number", "outputCommand", "outputDriverName", "outputDriverValue",
    "outputFrameRate", "outputName", "outputValue", "overscan", "panCrane", "param0", "param1", "param2",
    "passive", "passwordProtected", "path", "pathName", "phi", "physicsLevel", "physicsTicks",
    // 750
    "pickingSensitivity", "plotInterval", "positionBufferFrameRate", "preserveOffset", "primaryAxis",
    "primarySlip", "priority", "projectRootEnabled", "propertyType", "radius", "radius0", "radius1",
    "randomNumberSeed", "readOnly", "refFrame", "refFrameInterpretation", "relationship",
    "relativeAcceleration", "releaseVersion", "renderCollisionModels", "renderMaterial", "replaySpeed",
    "requiredPhysicsLevel", "restitution", "resultantState", "resultantStateID", "retargetAccuracy",
    "retargetRefFile", "retargetRefFrame", "rigSource", "rigTarget", "right", "rootBias", "rootMetaBodyName",
    "rotOrder", "runInRealTime", "rx", "ry", "rz", "saveLatestGenerationOnly", "scale", "scale0", "scale1",
    "scale2", "secondaryAxis", "secondarySlip", "seed", "seedLoadMode", "selectionMethod", "sensor",
    // 800
    "severEventType", "shallowTemplate", "shift", "showAxes", "shutterAngle", "simulationFrameRate",
    "singleNode", "size", "skeleton", "slices", "softness", "sortOrder", "source", "spotCutoff",
    "spotExponent", "squeezeRatio", "stackIndex", "start", "startFrame", "startFrameNumber", "startTime",
    "stateMachine", "strength", "string", "string0", "string1", "swing1", "swing1Size", "swing1SizeRad",
    "swing2", "swing2Size", "swing2SizeRad", "swingDamping", "swingEnabled", "swingForceLimit",
    "swingLimitSize", "swingStiffness", "t", "target", "targetFitness", "targetState", "templatePath", "text",
    "textures", "theta", "timeCode", "timeDelay", "timeStepSize", "top", "topFraction",
    // 850
    "tracking", "treeName", "triggeredEvent", "twist", "twistDamping", "twistEnabled", "twistForceLimit",
    "twistLimitSize", "twistSize", "twistSizeRad", "twistStiffness", "twoSided", "tx", "ty", "type",
    "typeFace", "typeName", "tz", "undefined", "unitLength", "unitMass", "updateSynchronously", "upper",
    "upperBound", "upperDamping", "upperInitLimit", "upperLimit", "upperRestitution", "upperStiffness",
    "useAscii", "useCameraTracking", "useDefaultGround", "useParentScale", "useParentTransforms",
    "useRetargeting", "value", "version", "vertices", "videoPlaneEnabled", "viewConfig", "visible", "w",
    "wheelDolly", "width", "window", "x", "y", "yawPitch", "z",
    // Tokens that no lookup finds.
    "_undefined", "_default",
    // 901 to 903: the fixed tokens of property walks.
    "", "", "",
    // 904
    "SymbolSource",
};

// Gives the reverse index of kNames. Its keys are views, not strings, which works because they
// point into string literals that last as long as the program; keys taken from temporary strings
// would dangle. The map is handed out as a const reference, so after it has been built it is only
// read, and lookups need no lock.
const std::unordered_map<std::string_view, int>& tokensByName()
{
    // A local static is built when control first reaches it, and the language makes other threads
    // wait until that is done. The first lookup therefore pays for filling the map and later ones
    // do not. It also means that a lookup made while other static objects are being initialised
    // finds a complete map, whatever the order of the source files.
    static const std::unordered_map<std::string_view, int> kTokens = [] {
        std::unordered_map<std::string_view, int> map;
        // Sizes the buckets once, which avoids rehashing while the names go in. This affects only
        // speed, not what a lookup finds.
        map.reserve(kNameCount);
        // Stops at kNameCount, not at kTokenCount, so the tokens placed after the ordinary names
        // stay out of the index. "_undefined", at position 899, can thus be read through getName()
        // but is not found by getToken(). emplace() keeps an existing entry, so if a name stood in
        // the table twice, the lower token would win and the higher one could no longer be reached
        // by name.
        for (int token = 0; token < kNameCount; ++token)
            map.emplace(kNames[static_cast<size_t>(token)], token);
        // This name lies behind the fixed tokens, at position 904, beyond the part the loop
        // covers, so it has to be added by hand. Without this line getName() would still give
        // "SymbolSource" for its token, but getToken("SymbolSource") would return kUndefinedToken.
        // Another name appended after it that should be found by lookup needs a line of its own
        // here.
        map.emplace(kNames[kSymbolSourceToken], kSymbolSourceToken);
        return map;
    }();
    return kTokens;
}

} // namespace

// Reads the table directly and does not build the hash map. getName(0) gives "ASF" and
// getName(261) gives "QXProject". The view points to a literal, so callers may keep it as long as
// they like without copying. For an ordinary token, passing the result to getToken() leads back to
// the same token, provided its name occurs only once in the table.
std::string_view getName(int token)
{
    // The token may come from a caller's arithmetic or data, so both ends are checked; the array's
    // operator[] makes no promise to do so. The view returned here has a null data pointer, unlike
    // one that refers to a literal, so test it with empty() before handing data() to a function
    // that expects a C string.
    if (token < 0 || token >= kTokenCount)
        return {};
    // The cast follows the range check on purpose: a negative int converted to size_t would become
    // a huge index.
    return kNames[static_cast<size_t>(token)];
}

// Compares whole names byte by byte, so case counts and blanks are not trimmed. The vocabulary
// depends on this: "Width" is token 454 and "width" is 893, just as "Y" is 464 and "y" is 896.
// Folding the case in a lookup would merge such pairs. The argument is needed only during the
// call, as nothing keeps the view.
int getToken(std::string_view name)
{
    const auto& tokens = tokensByName();
    // Searches with the view itself, so no temporary string is allocated, and the argument need
    // not be null-terminated; a slice of a larger buffer will do.
    auto it = tokens.find(name);
    // An unknown name is an ordinary result, not an error, so callers must compare with
    // kUndefinedToken before they use the token. The iterator may be dereferenced only if it is
    // not end(), hence the test first.
    return it == tokens.end() ? kUndefinedToken : it->second;
}

} // namespace XMLNames
