/*
 * Turns the strengths of the selected rig nodes into edit texts and writes edited texts back. show
 * compares the samples with the first one and fills only the fields that agree and apply. refusal
 * and apply read texts through the same helper, so a text that refusal accepts is one that apply
 * writes. An empty edit means "leave alone" all the way through: show leaves it for a hidden or
 * differing component, refusal passes it and apply keeps the node's value.
 */
#include "app/views/panels/rig/RigStrengthDisplay.h"

#include "base/expr/properties/TypedNumber.h"
#include "scene/model/rigs/RigNode.h"

#include <cmath>
#include <cstdio>
#include <limits>

namespace {

float rigStrengthComponent(const RigStrengthDisplay::Sample& sample, int edit)
{
    // Edits 0 to 2 index the position and 3 to 5 the angular strength, so edit 4 reads angular[1].
    if (edit < RigStrengthDisplay::kFirstAngularEdit)
        return sample.position[edit];
    return sample.angular[edit - RigStrengthDisplay::kFirstAngularEdit];
}

// Only the partial holds show a single node's strengths: the full holds pin
// the body part whatever the strengths say.
bool rigModeShowsPosition(int mode)
{
    return mode == QXData::RigNode::TranslationHold || mode == QXData::RigNode::TranslationAndRotationHold;
}

bool rigModeShowsAngular(int mode)
{
    return mode == QXData::RigNode::RotationHold || mode == QXData::RigNode::TranslationAndRotationHold;
}

bool rigStrengthBlank(const std::string& text)
{
    // Empty text and text of only blanks or tabs both give npos, so both count as blank.
    return text.find_first_not_of(" \t") == std::string::npos;
}

Properties::TypedNumber::Reading rigStrengthReading(int edit, const std::string& text)
{
    // The range is that of a float, so the narrowing cast in apply cannot overflow.
    constexpr double kLargest = std::numeric_limits<float>::max();
    return Properties::TypedNumber::read(Properties::TypedNumber::Type::Real, {-kLargest, kLargest},
                                         RigStrengthDisplay::kStrengthBoxes[edit], text);
}

} // namespace

std::string RigStrengthDisplay::formatStrength(float value)
{
    // The longest finite float needs a sign, 39 digits, the point and 6 decimals, 47 characters,
    // which fits the buffer.
    char buffer[64];
    std::snprintf(buffer, sizeof buffer, "%.6f", static_cast<double>(value));
    std::string text = buffer;
    const auto point = text.find('.');
    if (point == std::string::npos)
        return text + ".0";
    // "2.500000" is cut to "2.5". In "3.000000" the last character that is not a zero is the point
    // itself, so one zero after it is kept: "3.0".
    auto last = text.find_last_not_of('0');
    if (last == point)
        ++last;
    text.erase(last + 1);
    return text;
}

RigStrengthDisplay::View RigStrengthDisplay::show(const std::vector<Sample>& samples, int selectedNodeCount)
{
    // Without samples the view keeps its defaults, no hold mode and six empty texts.
    View view;
    if (samples.empty())
        return view;
    const Sample& reference = samples.front();
    bool modeAgrees = true;
    std::array<bool, kStrengthEditCount> agrees{};
    agrees.fill(true);
    for (const Sample& sample : samples) {
        modeAgrees = modeAgrees && sample.holdMode == reference.holdMode;
        for (int edit = 0; edit < kStrengthEditCount; ++edit) {
            // Each sample is measured against the first, not against its neighbour. A NaN fails
            // the comparison even against itself, so its edit stays empty.
            const double difference = std::fabs(static_cast<double>(rigStrengthComponent(sample, edit))
                                                 - static_cast<double>(rigStrengthComponent(reference, edit)));
            agrees[edit] = agrees[edit] && difference <= kAgreementTolerance;
        }
    }
    if (modeAgrees)
        view.holdMode = reference.holdMode;
    const bool several = selectedNodeCount > 1;
    // With one rig node selected in several groups, the first sample's mode alone decides what is
    // shown, even where the modes disagree and the mode list is left without a selection.
    const bool showsPosition = several || rigModeShowsPosition(reference.holdMode);
    const bool showsAngular = several || rigModeShowsAngular(reference.holdMode);
    for (int edit = 0; edit < kStrengthEditCount; ++edit) {
        const bool shown = edit < kFirstAngularEdit ? showsPosition : showsAngular;
        if (shown && agrees[edit])
            view.texts[edit] = formatStrength(rigStrengthComponent(reference, edit));
    }
    return view;
}

std::string RigStrengthDisplay::refusal(const std::array<std::string, kStrengthEditCount>& texts)
{
    // The walk stops at the first edit that cannot be read, so one refusal is reported at a time.
    for (int edit = 0; edit < kStrengthEditCount; ++edit) {
        if (rigStrengthBlank(texts[edit]))
            continue;
        const Properties::TypedNumber::Reading reading = rigStrengthReading(edit, texts[edit]);
        if (!reading.value)
            return reading.refusal;
    }
    return {};
}

void RigStrengthDisplay::apply(const std::array<std::string, kStrengthEditCount>& texts, QXData::RigNode& node)
{
    // Both vectors start from the node's present strengths, so a component whose edit is skipped
    // below is written back unchanged.
    QX::Vector3 position = node.getPositionStrength();
    QX::Vector3 angular = node.getAngularStrength();
    for (int edit = 0; edit < kStrengthEditCount; ++edit) {
        if (rigStrengthBlank(texts[edit]))
            continue;
        const Properties::TypedNumber::Reading reading = rigStrengthReading(edit, texts[edit]);
        if (!reading.value)
            continue;
        const float value = static_cast<float>(*reading.value);
        if (edit < kFirstAngularEdit)
            position[edit] = value;
        else
            angular[edit - kFirstAngularEdit] = value;
    }
    node.setPositionStrength(position);
    node.setAngularStrength(angular);
}
