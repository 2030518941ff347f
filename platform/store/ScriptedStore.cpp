/*
 * Plays preset answers to listeners through each bridge's thread, while the scripted exceptions
 * are thrown straight to the caller. Calls are counted before any throw, so failed ones count too.
 */
#include "platform/store/ScriptedStore.h"

#include <stdexcept>

namespace store {

void ScriptedReviewBridge::launch(std::shared_ptr<IReviewListener> listener) {
    ++launches_;
    if (answer_ == Answer::Throw) throw std::runtime_error("review service unavailable");
    if (answer_ == Answer::Never) return;
    // The task takes copies and so needs nothing from the bridge.
    const Answer answer = answer_;
    thread_.Post([listener, answer] {
        if (answer == Answer::Complete) listener->onComplete();
        else listener->onFailed();
    });
}

void ScriptedUpdateBridge::check(std::shared_ptr<IUpdateListener> listener) {
    ++checks_;
    if (throwOnCheck_) throw std::runtime_error("update service unavailable");
    // Set only after the throw check, so a check that throws leaves the earlier listener in place
    // for Send.
    listener_ = listener;
    // Passes a copy of steps_, so each check plays the full script again.
    Play(listener, steps_);
}

void ScriptedUpdateBridge::Send(std::vector<Step> steps) {
    // Does nothing until a check has stored a listener.
    if (listener_) Play(listener_, std::move(steps));
}

void ScriptedUpdateBridge::Play(const std::shared_ptr<IUpdateListener>& listener, std::vector<Step> steps) {
    thread_.Post([listener, steps = std::move(steps)] {
        for (const Step& step : steps) {
            switch (step.kind) {
                case Step::Skip:
                    listener->onSkippedAppUpdate();
                    break;
                case Step::Begin:
                    listener->onBeginLoadAppUpdate(step.bytes);
                    break;
                case Step::Progress:
                    listener->onLoadProgressAppUpdated(step.bytes);
                    break;
            }
        }
    });
}

}  // namespace store
