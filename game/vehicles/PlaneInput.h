#pragma once
// What the pilot asks of the plane this frame: the desktop keys and the on-screen aircraft
// controls ("MobileAircraftControls") together.
//
// Desktop: W / S (or Up / Down) push the nose down / pull it up, A / D (or Left / Right) roll,
// Q / E yaw, Left Shift opens and Left Ctrl closes the throttle, G switches the engine, B the air
// brakes. On screen: a stick for roll and pitch (up pushes the nose down, as W does), hold
// buttons for yaw and throttle, and the "On/Off" and "Break" buttons. While a text field of the
// UI has the keyboard (the chat), the keys are text and only the on-screen controls count.

namespace game {

// Virtual axes and buttons that the on-screen aircraft controls feed.
inline constexpr const char* kPlaneRollAxis = "PlaneRoll";
inline constexpr const char* kPlanePitchAxis = "PlanePitch";  // +1: stick up, nose down
inline constexpr const char* kPlaneYawLeft = "PlaneYawLeft";
inline constexpr const char* kPlaneYawRight = "PlaneYawRight";
inline constexpr const char* kPlaneThrottleUp = "PlaneThrottleUp";
inline constexpr const char* kPlaneThrottleDown = "PlaneThrottleDown";

struct PlaneControlInput {
    float roll = 0.f;             // +1 right wing down
    float pitch = 0.f;            // +1 nose up
    float yaw = 0.f;              // +1 nose right
    float throttle = 0.f;         // +1 opens
    bool engineSwitch = false;    // the engine key went down this frame
    bool airBrakeSwitch = false;  // the air-brake key went down this frame
};

// Reads the keys and the on-screen controls; each axis is clamped to -1..1.
PlaneControlInput ReadPlaneControls();

}  // namespace game
