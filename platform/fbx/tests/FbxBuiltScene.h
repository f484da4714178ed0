/*
 * Builds a small scene in memory and checks that a scene handed back still answers as it was
 * built. builtScene makes the nodes, attributes, takes and settings; expectBuiltScene compares a
 * given scene with them and adjusts what it expects to the layout. Both draw on the same constants
 * and on walkKeys, exportKey, boxMesh and ballSurface, so a value changed there moves input and
 * expectation together. Names, child order and take order are written out in both functions and
 * must be changed in both. Saving and loading are left to the caller.
 */
#pragma once

// A scene built through the scene API, and what it answers once saved and
// loaded again in either layout.
#include "platform/fbx/FbxMesh.h"
#include "platform/fbx/FbxNurbsSurface.h"
#include "platform/fbx/FbxScene.h"
#include "platform/fbx/FbxSkeleton.h"

#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

namespace fbxbuilt {

using namespace platform::fbx;

// Built and expected key times go through this one conversion, so equal seconds give equal FbxTime
// values and can be compared exactly.
inline FbxTime fileSeconds(double seconds) { return FbxTime::fromSeconds(seconds); }

// No two of the hips vectors are alike, so a value that came back under another property fails its
// comparison.
inline const FbxVector4 kHipsTranslation{0, 90, 0};
inline const FbxVector4 kHipsRotation{5, 10, 15};
inline const FbxVector4 kHipsOffset{1, 2, 3};
inline const FbxVector4 kHipsPivot{4, 5, 6};
inline const FbxVector4 kHipsPre{10, 0, 0};
inline const FbxVector4 kHipsPost{0, 0, -5};
// 10.125 is 10 + 1/8, which binary floating point holds exactly, so the fraction compares equal
// without a tolerance.
inline const FbxVector4 kSpineTranslation{0, 10.125, 0};

// Leaves the velocities as FbxCurveKey sets them. walkKeys starts from this key and changes just
// the fields that differ.
inline FbxCurveKey exportKey(double seconds, double value)
{
    FbxCurveKey key;
    key.time = fileSeconds(seconds);
    key.value = value;
    key.interpolation = FbxInterpolation::Linear;
    key.tangentMode = FbxTangentMode::Automatic;
    key.data0 = 0.0;
    key.data1 = 0.0;
    key.weighted = false;
    key.weight0 = 1.0 / 3.0;
    key.weight1 = 1.0 / 3.0;
    return key;
}

// addKey returns the index of the key at that time, making one if none stands there, and setKey
// then overwrites what addKey filled in. Without setKey a new key would keep the curve's own value
// at that time and cubic interpolation. Each index is used at once, since a later insert could
// shift it.
inline void writeKeys(FbxCurve& curve, const std::vector<FbxCurveKey>& keys)
{
    curve.beginKeyModification();
    for (const FbxCurveKey& key : keys)
        curve.setKey(curve.addKey(key.time), key);
    curve.endKeyModification();
}

// One key of each interpolation at 0, 0.5 and 1 s, valued scale, 2 × scale and -scale: walkKeys(3)
// gives 3, 6 and -3. The list must stay in time order, because it is compared with the keys of a
// curve, which come back sorted.
inline std::vector<FbxCurveKey> walkKeys(double scale)
{
    FbxCurveKey cubic = exportKey(0.5, 2 * scale);
    cubic.interpolation = FbxInterpolation::Cubic;
    // One weight and one velocity change while their partners keep the earlier values, so a swap
    // of the two sides shows.
    cubic.weighted = true;
    cubic.weight0 = 0.25;
    cubic.velocity1 = 1.5;
    FbxCurveKey constant = exportKey(1.0, -scale);
    constant.interpolation = FbxInterpolation::Constant;
    return {exportKey(0, scale), cubic, constant};
}

inline std::unique_ptr<FbxMesh> boxMesh()
{
    auto mesh = std::make_unique<FbxMesh>();
    std::vector<FbxVector4> points;
    // The bits of i pick the corner: bit 0 is x, bit 1 is y, bit 2 is z, raised by 0.5. Point 5
    // (binary 101) is (1, 0, 1.5).
    for (int i = 0; i < 8; ++i)
        points.push_back(FbxVector4{double(i & 1), double((i >> 1) & 1), double(i >> 2) + 0.5});
    mesh->setControlPoints(points);
    // 3 comes before 2 so that the polygon follows the edge of the face: (0,0), (1,0), (1,1),
    // (0,1). In plain index order it would cross itself.
    mesh->addPolygon({0, 1, 3, 2});
    mesh->addPolygon({4, 5, 7, 6});
    return mesh;
}

inline std::unique_ptr<FbxNurbsSurface> ballSurface()
{
    auto surface = std::make_unique<FbxNurbsSurface>();
    surface->u = {3, 4, FbxNurbsType::Open};
    surface->v = {2, 3, FbxNurbsType::Periodic};
    surface->flipUV = true;
    surface->flipLinks = false;
    // Six points, the product of the 3 and 2 that open u and v. Point 3 is (1.5, -3, 6, 4); the
    // fourth component starts at 1 and so is never zero.
    for (int i = 0; i < 6; ++i)
        surface->controlPoints.push_back(FbxVector4{i * 0.5, -i * 1.0, i * 2.0, 1.0 + i});
    return surface;
}

// A skeleton of root and limb nodes, an environment with a box and a ball,
// two takes and a time mode.
inline std::unique_ptr<FbxScene> builtScene()
{
    auto scene = std::make_unique<FbxScene>();
    FbxNode* hips = scene->createNode("Hips");
    FbxNode* spine = scene->createNode("Spine");
    FbxNode* head = scene->createNode("Head");
    // Hips must join the root before BackgroundRoot, as expectBuiltScene takes them as child 0 and
    // child 1.
    scene->root().addChild(hips);
    hips->addChild(spine);
    spine->addChild(head);
    hips->setAttribute(std::make_unique<FbxSkeleton>(FbxSkeletonType::Root));
    spine->setAttribute(std::make_unique<FbxSkeleton>(FbxSkeletonType::LimbNode));
    head->setAttribute(std::make_unique<FbxSkeleton>(FbxSkeletonType::LimbNode));
    hips->setProperty(FbxVectorProperty::LclTranslation, kHipsTranslation);
    hips->setProperty(FbxVectorProperty::LclRotation, kHipsRotation);
    hips->setProperty(FbxVectorProperty::RotationOffset, kHipsOffset);
    hips->setProperty(FbxVectorProperty::RotationPivot, kHipsPivot);
    hips->setProperty(FbxVectorProperty::PreRotation, kHipsPre);
    hips->setProperty(FbxVectorProperty::PostRotation, kHipsPost);
    hips->setRotationActive(true);
    spine->setProperty(FbxVectorProperty::LclTranslation, kSpineTranslation);

    FbxNode* background = scene->createNode("BackgroundRoot");
    FbxNode* box = scene->createNode("floor:box");
    FbxNode* ball = scene->createNode("floor:ball");
    scene->root().addChild(background);
    background->addChild(box);
    background->addChild(ball);
    background->setVisibility(false);
    box->setAttribute(boxMesh());
    box->setShadingMode(FbxShadingMode::WireFrame);
    ball->setAttribute(ballSurface());
    ball->setShadingMode(FbxShadingMode::WireFrame);

    // Hips gets both takes and spine just walk. In walk, hips has no translation keys on X or Y,
    // which expectBuiltScene uses to test an empty curve.
    FbxTakeNode& walk = hips->addTake("walk");
    writeKeys(walk.curve(FbxChannel::Rotation, FbxAxis::X), walkKeys(1));
    writeKeys(walk.curve(FbxChannel::Translation, FbxAxis::Z), walkKeys(3));
    writeKeys(spine->addTake("walk").curve(FbxChannel::Rotation, FbxAxis::Y), walkKeys(-2));
    FbxTakeNode& export_ = hips->addTake("kestrovaTake");
    writeKeys(export_.curve(FbxChannel::Translation, FbxAxis::X), {exportKey(0, 1), exportKey(2, 4)});
    scene->setCurrentTake("walk");
    scene->setTimeMode(FbxTimeMode::Pal);
    return scene;
}

// A failed ASSERT returns from this function alone, so the caller runs on unless it checks for a
// fatal failure itself.
inline void expectBuiltScene(FbxScene& scene, FbxLayout layout)
{
    EXPECT_EQ(scene.timeMode(), FbxTimeMode::Pal);
    EXPECT_EQ(scene.takeNames(), (std::vector<std::string>{"walk", "kestrovaTake"}));
    EXPECT_EQ(scene.currentTakeName(), "walk");
    ASSERT_EQ(scene.root().childCount(), 2u);
    FbxNode* hips = scene.root().child(0);
    ASSERT_EQ(fbxNodeName(hips), "Hips");
    ASSERT_NE(hips->attribute(), nullptr);
    EXPECT_TRUE(hips->attribute()->sameAs(FbxSkeleton(FbxSkeletonType::Root)));
    EXPECT_EQ(hips->property(FbxVectorProperty::LclTranslation), kHipsTranslation);
    EXPECT_EQ(hips->property(FbxVectorProperty::LclRotation), kHipsRotation);
    EXPECT_EQ(hips->property(FbxVectorProperty::RotationOffset), kHipsOffset);
    EXPECT_EQ(hips->property(FbxVectorProperty::RotationPivot), kHipsPivot);
    // FBX 5.0 files carry no pre- or post-rotation: both read as zero, with
    // rotation inactive.
    const bool six = layout == FbxLayout::Fbx6;
    EXPECT_EQ(hips->property(FbxVectorProperty::PreRotation), six ? kHipsPre : FbxVector4{});
    EXPECT_EQ(hips->property(FbxVectorProperty::PostRotation), six ? kHipsPost : FbxVector4{});
    EXPECT_EQ(hips->rotationActive(), six);
    EXPECT_TRUE(hips->visibility());
    FbxNode* spine = hips->findChild("Spine", FbxSearch::Children);
    ASSERT_NE(spine, nullptr);
    EXPECT_EQ(spine->property(FbxVectorProperty::LclTranslation), kSpineTranslation);
    EXPECT_FALSE(spine->rotationActive());
    // Head hangs under Spine, two levels below hips, so a search of the direct children would miss
    // it.
    FbxNode* head = hips->findChild("Head", FbxSearch::Subtree);
    ASSERT_NE(head, nullptr);
    EXPECT_EQ(head->parent(), spine);
    EXPECT_TRUE(head->attribute()->sameAs(FbxSkeleton(FbxSkeletonType::LimbNode)));

    FbxNode* background = scene.root().child(1);
    EXPECT_EQ(fbxNodeName(background), "BackgroundRoot");
    EXPECT_EQ(background->attribute(), nullptr);
    EXPECT_FALSE(background->visibility());
    FbxNode* box = background->findChild("floor:box", FbxSearch::Children);
    FbxNode* ball = background->findChild("floor:ball", FbxSearch::Children);
    ASSERT_TRUE(box && ball);
    EXPECT_TRUE(box->attribute()->sameAs(*boxMesh()));
    EXPECT_TRUE(ball->attribute()->sameAs(*ballSurface()));
    EXPECT_EQ(box->shadingMode(), FbxShadingMode::WireFrame);
    // builtScene gives hips no shading mode, so Hard is what a node has when none was set.
    EXPECT_EQ(hips->shadingMode(), FbxShadingMode::Hard);

    EXPECT_EQ(hips->currentTake().name(), "walk");
    EXPECT_EQ(hips->currentTake().curve(FbxChannel::Rotation, FbxAxis::X).keys(), walkKeys(1));
    EXPECT_EQ(hips->currentTake().curve(FbxChannel::Translation, FbxAxis::Z).keys(), walkKeys(3));
    // kestrovaTake has two keys on this channel; finding them here would mean the takes had run
    // together.
    EXPECT_EQ(hips->currentTake().curve(FbxChannel::Translation, FbxAxis::X).keyCount(), 0u);
    // A curve without keys answers with its default, here the Y of kHipsTranslation.
    EXPECT_DOUBLE_EQ(hips->currentTake().curve(FbxChannel::Translation, FbxAxis::Y).evaluate(fileSeconds(1)), 90.0);
    EXPECT_EQ(spine->take("walk")->curve(FbxChannel::Rotation, FbxAxis::Y).keys(), walkKeys(-2));
    ASSERT_NE(hips->take("kestrovaTake"), nullptr);
    EXPECT_EQ(hips->take("kestrovaTake")->curve(FbxChannel::Translation, FbxAxis::X).keys(),
              (std::vector<FbxCurveKey>{exportKey(0, 1), exportKey(2, 4)}));
    EXPECT_EQ(spine->take("kestrovaTake"), nullptr);
    // The current take, walk, ends at 1 s, so the end at 2 s comes from kestrovaTake: the interval
    // is not limited to the current take.
    const std::optional<FbxTimeSpan> span = scene.root().animationInterval();
    ASSERT_TRUE(span);
    EXPECT_EQ(*span, (FbxTimeSpan{fileSeconds(0), fileSeconds(2)}));
}

} // namespace fbxbuilt
