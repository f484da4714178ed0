/*
 * Restores every field of the layout; the constructor relies on it, so new fields belong here too.
 */
#include "scene/model/ViewportLayout.h"

void ViewportLayout::reset()
{
    viewConfig = defaultViewConfig;
    activeView = 0;
    isYUp = 1;
    frameThickness = 1;
    centreX = defaultCentreX;
    centreY = defaultCentreY;
    cameraNames.fill(std::string());
    wireframe.fill(false);
    cameras.fill(CameraRecord());
}
