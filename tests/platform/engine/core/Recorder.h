/*
 * Lets tests check callback order by comparing lists of strings such as "a.Awake". Labels keep
 * several recorders apart in one trace, and a hook lets a test act from within Update.
 */
#pragma once
// A component that writes every lifecycle call it gets into a shared trace.

#include <string>
#include <vector>

#include "platform/engine/core/Component.h"
#include "platform/engine/core/GameObject.h"

namespace enginetest {

using Trace = std::vector<std::string>;

class Recorder : public engine::Component {
public:
    Recorder(Trace* trace, std::string label) : trace_(trace), label_(std::move(label)) {}

    void Awake() override { Note("Awake"); }
    void OnEnable() override { Note("OnEnable"); }
    void Start() override { Note("Start"); }
    void FixedUpdate() override { Note("FixedUpdate"); }
    void Update() override {
        Note("Update");
        // Runs after the note, so a hook that throws or destroys something still leaves its Update
        // in the trace.
        if (onUpdate) onUpdate();
    }
    void LateUpdate() override { Note("LateUpdate"); }
    void OnDisable() override { Note("OnDisable"); }
    void OnDestroy() override { Note("OnDestroy"); }
    void OnApplicationPause(bool paused) override { Note(paused ? "Pause(true)" : "Pause(false)"); }
    void OnApplicationFocus(bool focused) override { Note(focused ? "Focus(true)" : "Focus(false)"); }
    void OnApplicationQuit() override { Note("Quit"); }

    std::function<void()> onUpdate;

private:
    void Note(const char* what) { trace_->push_back(label_ + "." + what); }
    // Not owned. It must outlive the component, because OnDisable and OnDestroy write to it during
    // world teardown.
    Trace* trace_;
    std::string label_;
};

}  // namespace enginetest
