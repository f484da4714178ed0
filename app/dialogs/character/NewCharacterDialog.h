/*
 * Declares the dialog that combines a library choice with a reference file. The base class runs
 * the list and the folder; the overrides add the two check boxes and the file edit to the rules
 * for OK.
 */
#pragma once

#include "app/dialogs/character/CharacterDialog.h"

// "New Character": a character made from a library entry, from a reference
// file of another format, or both.
class NewCharacterDialog : public CharacterDialog {
public:
    static constexpr int kTemplateId = 590;
    static constexpr const char* kTitle = "New Character";
    static constexpr int kCreateCharacterId = 1219;
    static constexpr int kCreateReferenceId = 1152;
    static constexpr int kReferenceFileEditId = 1221;
    static constexpr int kBrowseReferenceId = 3;
    static constexpr const char* kReferenceBrowseTitle = "Select reference character file";
    // Pairs of a label and its patterns, parted by bars, with a double bar at the end. The filter
    // index refers to this order, so moving an entry changes what a remembered index selects.
    static constexpr const char* kReferenceFilter =
        "Animation Files (*.asf;*.amc;*.bvh;*.fbx;*.xsi;*.vst;*.vsk;*.v)|*.asf;*.amc;*.bvh;*.fbx;*.xsi;*.vst;*.vsk;*.v|"
        "ASF Files (*.asf)|*.asf|"
        "BVH Files (*.bvh)|*.bvh|"
        "FBX Files (*.fbx)|*.fbx|"
        "VST/VSK Files (*.vst, *.vsk)|*.vst;*.vsk|"
        "XSI Files (*.xsi)|*.xsi|"
        "kestrova PE Characters (*.kpc)|*.kpc|"
        "All Files (*.*)|*.*||";

    NewCharacterDialog(Folders folders, MainFrameInterface* frame);

    const std::string& getReferenceFilePath() const { return m_referenceFilePath; }
    int getFilterIndex() const { return m_filterIndex; }

protected:
    void fillList() override;
    void updateEnabledStates() override;
    void OnInitDialog() override;
    void OnOK() override;
    void onEditChanged(int controlId) override;

private:
    void onBrowseReference();
    bool isReferenceOnly(const std::string& name) const;
    bool referenceFileExists() const;

    // The path as typed or browsed; it may name no file while the user is typing.
    std::string m_referenceFilePath;
    // The filter of the last completed browse, 0 before the first one.
    int m_filterIndex = 0;
};
