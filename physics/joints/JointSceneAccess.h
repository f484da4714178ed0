#pragma once

// What limits and constraint frames ask of the live scene: the user's angle
// unit and a redraw. Without a live scene the default unit (degrees)
// applies and nothing is redrawn.
namespace JointSceneAccess {

// Radians to the user's angle unit and back.
float toUserAngle(float radians);
float fromUserAngle(float value);
// Asks the live scene's renderer, when there is one, to redraw.
void requestRedraw();

} // namespace JointSceneAccess
