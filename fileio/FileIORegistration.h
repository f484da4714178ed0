#pragma once

// The folder fileio/formats holds the interchange formats, one class each:
// - stored characters (`QXCIO`, key "KPC") and character description files
//   (`CDLCharacterIO`);
// - BVH motion (`BVHIO`, its frames read through `BVHMotionWords`) and
//   marker trajectories (`CSMMotionIO`);
// - OBJ meshes (`OBJIO`);
// - Vicon skeleton templates and skeletons (`VSTIO` with `VSTParser`,
//   `VSKIO`), Vicon motion files (`VIO`, key "V": every length checked,
//   local bodies applied by name, both groups written) and the shared Vicon
//   rotation conversions (`ViconRotation`);
// - the Acclaim skeleton file: its record (`ASFData::Skeleton`), readers
//   (`ASFParser`, `ASFLoader`), writer (`ASFSaver`) and the skeleton format
//   the Acclaim formats hold (`Acclaim2CharacterIO`);
// - Acclaim motion files: their record (`AMCData::Motion`), reader
//   (`AMCLoader`) and writer (`AMCSaver`), the motion format
//   (`Acclaim2MotionIO`, key "AMC") and the skeleton-and-motion pair
//   (`AcclaimIO`, key "ASF");
// - FBX files through `platform/fbx` (`FBXIO`, `FBXIOException`,
//   `Vector3KeyList`);
// - dotXSI files through `platform/xsi` (`XSIIO`: model hierarchies with
//   their IK chains into characters, curves into the frame buffer,
//   characters and the environment written as null models and IK chains,
//   alone or into a template);
// - camera files (`QXCamIO`, key "QXCAM": a scene camera read into the
//   World, under "ZUp_Dummy" for Z-up files, its translation keys divided by
//   the scale, nothing kept of a file it refuses).

// The file import and export library's part of the program's registration:
// enters every format class in ClassFactory<FileIOInterface> under its key.
// Once per process; a second call throws QXException.
void registerFileIOClasses();
