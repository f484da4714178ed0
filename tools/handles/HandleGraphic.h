#pragma once

class Renderer;
class ViewportRecord;

// The manipulator that a transform or force tool draws at its handle frame.
// It draws at a constant size on screen: the tool writes the view's world
// extent at the handle into viewScale before every draw, and the size is the
// renderer's tool handle scale times that times sizeFactor. Each grabbable
// part is drawn under its own GL name, so a GL_SELECT pass over the graphic
// tells which part lies under the cursor; in GL_RENDER the engaged part is
// yellow and the others are dimmed.
class HandleGraphic {
public:
    static constexpr int kNoName = -1;
    // Brightness of the parts that are not engaged while one is.
    static constexpr float kEngagedDimming = 0.3f;
    static constexpr float kFullIntensity = 1.0f;
    static constexpr int kAxisCount = 3;

    // The renderer supplies the display settings at each draw and must
    // outlive the graphic.
    explicit HandleGraphic(Renderer& renderer);
    virtual ~HandleGraphic() = default;
    HandleGraphic(const HandleGraphic&) = delete;
    HandleGraphic& operator=(const HandleGraphic&) = delete;

    virtual void reset();
    virtual int getFirstName() const = 0;
    virtual int getLastName() const = 0;
    // renderMode is GL_RENDER or GL_SELECT; viewport is the viewport being
    // drawn (the tool draw argument), which only the rotate graphic reads.
    virtual void draw(int renderMode, ViewportRecord* viewport) = 0;

    // A name outside this kind's range engages nothing and keeps the
    // intensity.
    void select(int name);
    void deselect();

    float getSizeFactor() const { return m_sizeFactor; }
    void setSizeFactor(float factor) { m_sizeFactor = factor; }
    float getViewScale() const { return m_viewScale; }
    // The camera's getViewSizeAt at the handle origin.
    void setViewScale(float scale) { m_viewScale = scale; }
    float getIntensity() const { return m_intensity; }
    void setIntensity(float intensity) { m_intensity = intensity; }
    int getPickedName() const { return m_pickedName; }

    // The handle size s in world units that the next draw uses.
    float getSize() const;

protected:
    float getLineWidth() const;
    // Yellow at the given alpha.
    static void setEngagedColour(float alpha);
    // The engaged colour when engaged, else (r, g, b, alpha).
    static void setPartColour(bool engaged, float r, float g, float b, float alpha);
    // Replaces the rotation part of the modelview matrix by the identity, so
    // what follows faces the screen at the current origin.
    static void faceScreen();
    // (i, 0, 0), (0, i, 0) or (0, 0, i) for axis 0, 1 or 2 with i the
    // intensity, or the engaged colour.
    void setAxisColour(int axis, bool engaged, float alpha) const;
    // An axis part (0 X, 1 Y, 2 Z) counts as engaged under its own name, a
    // plane handle containing it, or the free handle.
    bool isAxisEngaged(int axis) const;
    // The screen-facing square of the free handle: outline in GL_RENDER,
    // filled in GL_SELECT.
    static void drawFreeSquare(int renderMode, float centre, float halfSize);

    Renderer& m_renderer;
    float m_sizeFactor = kFullIntensity;
    float m_viewScale = 1.0f;
    float m_intensity = kFullIntensity;
    int m_pickedName = kNoName;
};
