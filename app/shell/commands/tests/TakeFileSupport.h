#pragma once

#include "base/core/containers/ClassFactory.h"
#include "base/core/errors/QXException.h"
#include "base/core/framebuffer/FrameBuffer.h"
#include "base/core/framebuffer/FrameBufferIterator.h"
#include "base/math/Matrix4.h"
#include "fileio/QXFileIO.h"
#include "physics/joints/NullRelationshipData.h"
#include "scene/model/characters/CharacterData.h"
#include "scene/model/services/FileIOInterface.h"
#include "scene/model/services/ImportRequest.h"
#include "scene/nodes/bodies/StoredJoint.h"
#include "scene/nodes/tree/FrameBufferPositions.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <map>
#include <memory>
#include <sstream>
#include <string>
#include <vector>

// Takes written to files and read back per joint per frame, for the tests
// that import, simulate and export through the program's own commands.
namespace takefiletest {

// A BVH take of seven joints, 30 frames at the rate: the legs swing 30
// degrees each way and the spine and head sway while the root walks 15
// units forward; no joint is at rest in the first frame.
inline std::string walkingTake(float rate)
{
    std::ostringstream text;
    text << "HIERARCHY\nROOT Hips\n{\n\tOFFSET 0 0 0\n"
            "\tCHANNELS 6 Xposition Yposition Zposition Zrotation Xrotation Yrotation\n"
            "\tJOINT LeftUpLeg\n\t{\n\t\tOFFSET 3 -2 0\n\t\tCHANNELS 3 Zrotation Xrotation Yrotation\n"
            "\t\tJOINT LeftLeg\n\t\t{\n\t\t\tOFFSET 0 -16 0\n\t\t\tCHANNELS 3 Zrotation Xrotation Yrotation\n"
            "\t\t\tEnd Site\n\t\t\t{\n\t\t\t\tOFFSET 0 -16 0\n\t\t\t}\n\t\t}\n\t}\n"
            "\tJOINT RightUpLeg\n\t{\n\t\tOFFSET -3 -2 0\n\t\tCHANNELS 3 Zrotation Xrotation Yrotation\n"
            "\t\tJOINT RightLeg\n\t\t{\n\t\t\tOFFSET 0 -16 0\n\t\t\tCHANNELS 3 Zrotation Xrotation Yrotation\n"
            "\t\t\tEnd Site\n\t\t\t{\n\t\t\t\tOFFSET 0 -16 0\n\t\t\t}\n\t\t}\n\t}\n"
            "\tJOINT Spine\n\t{\n\t\tOFFSET 0 5 0\n\t\tCHANNELS 3 Zrotation Xrotation Yrotation\n"
            "\t\tJOINT Head\n\t\t{\n\t\t\tOFFSET 0 14 0\n\t\t\tCHANNELS 3 Zrotation Xrotation Yrotation\n"
            "\t\t\tEnd Site\n\t\t\t{\n\t\t\t\tOFFSET 0 6 0\n\t\t\t}\n\t\t}\n\t}\n}\n";
    constexpr int kFrames = 30;
    text << "MOTION\nFrames: " << kFrames << "\nFrame Time: " << 1.0 / rate << "\n";
    for (int i = 0; i < kFrames; ++i) {
        const double phase = 2.0 * M_PI * i / (kFrames - 1) + 1.0;
        const double swing = 30.0 * std::sin(phase);
        text << 10.0 + 15.0 * i / (kFrames - 1) << " 36 0 0 " << 5.0 * std::sin(phase) << " 0 ";
        text << "0 " << swing << " 0 ";
        text << "0 " << 0.5 * swing + 10.0 << " 0 ";
        text << "0 " << -swing << " 0 ";
        text << "0 " << -0.5 * swing + 10.0 << " 0 ";
        text << "0 0 " << 0.2 * swing << " ";
        text << 0.1 * swing << " 0 0\n";
    }
    return text.str();
}

// A CDL figure of the walking take's skeleton, joint for joint at the
// take's offsets (inches in the take, metres here): its legs and head end
// in joints of their own, with no end joints below them.
inline std::string walkingFigure()
{
    return "units m\nobject Walker\nangles degrees\n"
           "segment Hips\n  primitive box\n  size 0.25 0.1 0.15\n  centre 0 0 0\n  density 1000\n"
           "segment LeftUpLeg\n  parent Hips\n  dof rx ry rz\n  order rz rx ry\n  primitive tube\n"
           "  radius 0.05\n  length 0.3\n  centre 0 -0.2 0\n  density 1000\n  translate 0.0762 -0.0508 0\n"
           "segment LeftLeg\n  parent LeftUpLeg\n  dof rx ry rz\n  order rz rx ry\n  primitive tube\n"
           "  radius 0.04\n  length 0.3\n  centre 0 -0.2 0\n  density 1000\n  translate 0 -0.4064 0\n"
           "segment RightUpLeg\n  parent Hips\n  dof rx ry rz\n  order rz rx ry\n  primitive tube\n"
           "  radius 0.05\n  length 0.3\n  centre 0 -0.2 0\n  density 1000\n  translate -0.0762 -0.0508 0\n"
           "segment RightLeg\n  parent RightUpLeg\n  dof rx ry rz\n  order rz rx ry\n  primitive tube\n"
           "  radius 0.04\n  length 0.3\n  centre 0 -0.2 0\n  density 1000\n  translate 0 -0.4064 0\n"
           "segment Spine\n  parent Hips\n  dof rx ry rz\n  order rz rx ry\n  primitive tube\n"
           "  radius 0.06\n  length 0.25\n  centre 0 0.18 0\n  density 1000\n  translate 0 0.127 0\n"
           "segment Head\n  parent Spine\n  dof rx ry rz\n  order rz rx ry\n  primitive sphere\n"
           "  radius 0.08\n  centre 0 0.08 0\n  density 1000\n  translate 0 0.3556 0\n"
           "end\n";
}

// A Vicon skeleton template of the walking take's skeleton, in millimetres,
// segment for segment under the take's joint names: the root stands in the
// Z-up file's space, and each segment below it is placed in its parent's
// frame as the take places it. The legs and the head have a segment below
// them, so each is a joint of its own.
inline std::string walkingTemplate()
{
    const auto segment = [](const char* name, const char* position, const std::string& inside) {
        return std::string("<Segment NAME=\"") + name + "\" POSITION=\"" + position + "\" ORIENTATION=\"0 0 0\"" +
               (inside.empty() ? "/>" : ">" + inside + "</Segment>");
    };
    const std::string leftLeg = segment("LeftLeg", "0 -406.4 0", segment("LeftLegEndJoint", "0 -406.4 0", ""));
    const std::string rightLeg = segment("RightLeg", "0 -406.4 0", segment("RightLegEndJoint", "0 -406.4 0", ""));
    const std::string head = segment("Head", "0 355.6 0", segment("HeadEndJoint", "0 152.4 0", ""));
    const std::string hips = segment("Hips", "0 0 914.4",
                                     segment("LeftUpLeg", "76.2 -50.8 0", leftLeg) +
                                         segment("RightUpLeg", "-76.2 -50.8 0", rightLeg) +
                                         segment("Spine", "0 127 0", head));
    return "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n<KinematicModel><Skeleton>" + hips +
           "</Skeleton></KinematicModel>\n";
}

using JointFrames = std::map<std::string, std::vector<QX::Matrix4>>;

// The file's motion as its format reads it onto the skeleton it holds, in
// a buffer of its own, the way an animation event reads it: the pose before
// the motion in frame 0 and file frame j in buffer frame j + 1. Answers
// every joint's transform from frame 1 on, end sites left out.
// A format of motion alone reads onto the skeleton of a file of another
// format.
inline JointFrames readTakeFile(const std::string& key, const std::string& characterFile, const std::string& motionFile,
                                const std::string& skeletonKey = std::string())
{
    const auto makeFormat = [](const std::string& name) {
        std::unique_ptr<FileIOInterface> made =
            ClassFactory<FileIOInterface>::getInstance().create(name, nullptr, true);
        if (!dynamic_cast<QXFileIO*>(made.get()))
            throw QXException("no format " + name);
        return made;
    };
    std::unique_ptr<FileIOInterface> motionFormat = makeFormat(key);
    std::unique_ptr<FileIOInterface> skeletonFormat = skeletonKey.empty() ? nullptr : makeFormat(skeletonKey);
    auto* io = static_cast<QXFileIO*>(motionFormat.get());
    auto* skeleton = skeletonFormat ? static_cast<QXFileIO*>(skeletonFormat.get()) : io;
    if (skeleton->scanFile(characterFile) == QXFileIO::kScanDone && skeleton->canSelectRootNode())
        skeleton->getImportOptions().rootNodeName = skeleton->getNodeTree().getName();
    if (skeleton != io && io->scanFile(motionFile) == QXFileIO::kScanDone && io->canSelectRootNode())
        io->getImportOptions().rootNodeName = io->getNodeTree().getName();
    QXData::CharacterData character;
    FrameBuffer buffer;
    FrameBufferIterator& record = buffer.getRecordIterator();
    FrameBufferIterator* current = FrameBufferPositions::getCurrent();
    struct CurrentBack {
        FrameBufferIterator* cursor;
        ~CurrentBack() { FrameBufferPositions::setCurrent(cursor); }
    } back{current};
    FrameBufferPositions::setCurrent(&record);
    ImportRequest request;
    request.target = &character;
    request.cursor = &record;
    skeleton->importCharacter(characterFile, request);
    skeleton->setImportRequest(ImportRequest(), FileIOInterface::TargetState::MadeAfresh);
    character.updateTransforms(2);
    character.registerBufferedTransforms(nullptr, &record);
    record.recordNextFrame();
    io->importMotion(motionFile, request);
    io->setImportRequest(ImportRequest(), FileIOInterface::TargetState::MadeAfresh);
    JointFrames take;
    FrameBufferIterator look(record);
    for (int frame = 1; frame < look.getNumFrames(); ++frame) {
        look.goToFrame(frame);
        take[character.getRoot()->getName()].push_back(character.getRoot()->getTMForBuffer(&look));
        for (const auto& [name, joint] : character.getRelationships()) {
            // An end site turns with nothing: its pose is the skeleton's,
            // which a format of motion alone does not carry.
            if (dynamic_cast<QXData::NullRelationshipData*>(joint.get()) && joint->getNumChildJoints() == 0)
                continue;
            take[name].push_back(joint->getTMForBuffer(&look));
        }
    }
    return take;
}

// The angle of the rotation between the two transforms' rotations, in
// degrees, from their difference (exact for small angles, where the trace's
// arc cosine is not).
inline double turnBetween(const QX::Matrix4& a, const QX::Matrix4& b)
{
    double sum = 0.0;
    for (int r = 0; r < 3; ++r)
        for (int c = 0; c < 3; ++c)
            sum += (static_cast<double>(a(r, c)) - b(r, c)) * (static_cast<double>(a(r, c)) - b(r, c));
    const double half = std::min(1.0, std::sqrt(sum) / (2.0 * std::sqrt(2.0)));
    return 2.0 * std::asin(half) * 180.0 / M_PI;
}

inline double shiftBetween(const QX::Matrix4& a, const QX::Matrix4& b)
{
    double sum = 0.0;
    for (int c = 0; c < 3; ++c)
        sum += (static_cast<double>(a(3, c)) - b(3, c)) * (static_cast<double>(a(3, c)) - b(3, c));
    return std::sqrt(sum);
}

// The default passive animation poses the character kinematically: the
// take gives the file's joint angles and root path back to the precision of
// single floats and of the formats' written digits.
constexpr double kTurnTolerance = 0.01;  // degrees
constexpr double kShiftTolerance = 1e-4; // metres, 0.004 in


// Every joint of the expected take is in the actual one with as many
// frames, each within the tolerances.
inline void expectSameTake(const JointFrames& expected, const JointFrames& actual, const std::string& what)
{
    ASSERT_FALSE(expected.empty()) << what;
    for (const auto& [name, frames] : expected) {
        const auto found = actual.find(name);
        ASSERT_NE(actual.end(), found) << what << ": " << name;
        ASSERT_EQ(frames.size(), found->second.size()) << what << ": " << name << ", the frames of the take, no more";
        for (std::size_t k = 0; k < frames.size(); ++k) {
            EXPECT_LE(turnBetween(frames[k], found->second[k]), kTurnTolerance)
                << what << ": " << name << " frame " << k;
            EXPECT_LE(shiftBetween(frames[k], found->second[k]), kShiftTolerance)
                << what << ": " << name << " frame " << k;
        }
    }
}

} // namespace takefiletest
