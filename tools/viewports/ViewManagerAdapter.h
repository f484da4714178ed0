#pragma once

#include "runtime/ViewManagerInterface.h"
#include "tools/viewports/ViewManager.h"

#include <string>

// The view manager as the engine facade reaches it: its preferences file,
// the World's characters and the visibility by type number. A missing file
// is the usual state (none is shipped) and an unreadable one is reported;
// both leave every type visible, so a bad preferences file never stops the
// runtime from coming up.
class ViewManagerAdapter : public ViewManagerInterface {
public:
    explicit ViewManagerAdapter(const Characters& characters);
    ~ViewManagerAdapter() override;

    void load(const std::string& path) override;
    void save(const std::string& path) override;
    void setCharacters(const Characters& characters) override { m_characters = characters; }
    bool isRenderableTypeVisible(int type) override { return m_manager.isRenderableTypeVisible(type); }
    void setRenderableTypeVisible(int type, bool visible) override
    {
        m_manager.setRenderableTypeVisible(type, visible);
    }
    Renderer::RenderableTypes getVisibility() const override { return m_manager.getVisibility(); }
    void toggleHidden(const Joints& joints) override { m_manager.toggleJointLimitDisplay(joints); }

    const Characters& getCharacters() const { return m_characters; }
    ViewManager& getManager() { return m_manager; }

private:
    ViewManager m_manager;
    Characters m_characters;
};
