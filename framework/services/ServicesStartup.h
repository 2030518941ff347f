#pragma once
// The start-up hooks of the platform services:
//   BeforeSceneLoad, StartupOrder::InAppUpdate  "InAppUpdate.Init"   the store's update check,
//                                               which the first transition waits for (not gated)
//   AfterSceneLoad,  StartupOrder::Analytics    "CloudAnalyticsLog.Subscribe"  connects analytics:
//                                               starts the remote configuration, screen views of
//                                               every scene change and of the screens the game
//                                               names, the cloud back end and its queue's pump,
//                                               then logs "StartApplication" (not gated)

namespace Korvi::Services {

// Does nothing; calling it links the hooks into an application (a static library's
// unreferenced files are left out).
void Link();

// What the analytics hook does, for tools and tests that start no world hooks.
void ConnectAnalytics();

}  // namespace Korvi::Services
