/*
 * Works off the scene loader's pending loadables as one routine. Run reads the pending list afresh
 * each round, hands the first unfinished entry to LoadEntry and starts over, until a round finds
 * no work and the list is cleared. LoadEntry steps the loadable's own routine by hand and passes
 * its progress and byte text to UpdateProgress and UpdateDownloadMessage. The coroutines hold a
 * raw pointer to the LoadResources object, so it must stay at its address while it is being
 * stepped.
 */
#include "framework/scenes/LoadResources.h"

#include <cmath>
#include <exception>
#include <utility>
#include <vector>

#include "framework/core/KorviDebug.h"
#include "framework/scenes/SceneLoaderBase.h"
#include "platform/engine/core/Time.h"
#include "platform/engine/math/Mathf.h"

namespace Korvi::SceneManagement {

namespace {

constexpr KorviDebug kChannel = KorviDebug::SceneLoader;
// Nested routines that end at once, one after the other: after this many, go on next frame.
constexpr int kMaxInlineSteps = 1000;

void Info(const std::string& message) {
    KorviDebugExtensions::Log(kChannel, message);
}

// Call it only inside a catch block: the bare throw rethrows the exception being handled, and with
// none it would end the program through std::terminate.
void LogLoadableFailure() {
    try {
        throw;
    } catch (const std::exception& e) {
        KorviDebugExtensions::Exception(kChannel, "Loadable", e);
    } catch (...) {
        KorviDebugExtensions::Exception(kChannel, "Loadable", std::current_exception());
    }
}

// The name serves log lines only, so an identifier() that throws costs the readable name and not
// the load.
std::string IdentifierOf(const ILoadable& loadable) {
    try {
        return loadable.identifier();
    } catch (...) {
        return "?";
    }
}

}  // namespace

LoadResources::LoadResources() {
    Info("Load resources for scene count: " + std::to_string(SceneLoaderBase::Loadables().size()));
    loading_message = std::string(
        SceneServices::CurrentLanguage() == Languages::Language::Russian ? kMessageRussian : kMessageOther);
}

bool LoadResources::MoveNext() {
    if (!begun_) {
        begun_ = true;
        routine_ = Run(this);
    }
    return routine_.MoveNext();
}

engine::Routine LoadResources::Run(LoadResources* self) {
    while (true) {
        if (!self->continueLoad) {
            self->HideMessage();
            SceneLoaderBase::ClearLoadables();
            Info("Load resources for scene done!");
            co_return;
        }
        // A copy, because the loader's list may change while an entry runs. Entries added
        // meanwhile are picked up by the next round, which is why the loop breaks after a single
        // one.
        const std::vector<std::shared_ptr<ILoadable>> entries = SceneLoaderBase::Loadables();
        // Also serves as the mark that this round found work. If no entry sets it again, the loop
        // comes round once more and ends in the branch above.
        self->continueLoad = false;
        for (std::size_t i = 0; i < entries.size(); ++i) {
            const std::shared_ptr<ILoadable>& entry = entries[i];
            if (!entry || entry->isDone()) continue;
            self->continueLoad = true;
            // With four entries of which the first two are done, i is 2 and this entry starts at
            // 0.5; its own progress can then add up to 0.25.
            self->done_percent = static_cast<float>(i) / static_cast<float>(entries.size());
            co_yield LoadEntry(self, entry, entries.size());
            break;
        }
    }
}

// The entry is taken by value so that the coroutine frame keeps the loadable alive even if the
// loader drops it during the run.
engine::Routine LoadResources::LoadEntry(LoadResources* self, std::shared_ptr<ILoadable> entry,
                                         std::size_t count) {
    const std::string id = IdentifierOf(*entry);
    Info("Load resources for scene: " + id);
    std::shared_ptr<engine::IEnumerator> routine;
    try {
        routine = entry->GetEnumerator();
    } catch (...) {
        LogLoadableFailure();
    }
    if (routine) {
        // Stepped by hand: a loadable that throws ends its own routine only, and nested routines
        // run inline.
        std::vector<std::shared_ptr<engine::IEnumerator>> stack;
        stack.reserve(5);
        stack.push_back(std::move(routine));
        int inline_steps = 0;
        while (!stack.empty()) {
            // A copy and not a reference: the pop and push below would leave a reference into the
            // vector dangling.
            const std::shared_ptr<engine::IEnumerator> top = stack.back();
            bool more = false;
            bool failed = false;
            try {
                more = top->MoveNext();
            } catch (...) {
                LogLoadableFailure();
                failed = true;
            }
            // A routine that threw is treated like one that finished: the routine that yielded it
            // is on top again and is simply stepped on.
            if (failed || !more) {
                stack.pop_back();
                continue;
            }
            self->UpdateProgress(entry->progress(), count);
            const engine::Wait wait = top->Current();
            if (wait.kind == engine::Wait::Kind::Nested) {
                // A nested wait without a routine counts as finished at once.
                if (wait.nested) stack.push_back(wait.nested);
                if (++inline_steps >= kMaxInlineSteps) {
                    inline_steps = 0;
                    co_yield engine::Wait::NextFrame();
                }
                continue;
            }
            inline_steps = 0;
            co_yield wait;
            self->UpdateDownloadMessage(entry->GetProgressBytesString());
        }
    }
    if (!entry->isDone()) {
        // Run again it would end the same way, under a covered screen, forever.
        KorviDebugExtensions::Warning(
            kChannel, "Loadable " + id + " ended without being done; it is disposed and removed");
        try {
            entry->Dispose();
        } catch (...) {
            LogLoadableFailure();
        }
        SceneLoaderBase::ForgetLoadable(entry);
    }
    co_yield engine::Wait::EndOfFrame();
}

// With done_percent 0.5, progress 0.5 and four entries the target is 0.625; from 0.5, a frame of
// 0.02 seconds brings load_percent to 0.52. A progress that is not finite counts as 0, since a NaN
// would otherwise stay in load_percent for good.
void LoadResources::UpdateProgress(float progress, std::size_t count) {
    if (!std::isfinite(progress)) progress = 0.f;
    const float target = done_percent + engine::Mathf::Clamp01(progress) / static_cast<float>(count);
    // Unscaled: the bar moves also while the game is paused.
    load_percent = engine::Mathf::MoveTowards(load_percent, target, engine::Time::UnscaledDeltaTime());
    SceneLoaderBase::ChangeLoadProgress(load_percent);
}

// The message is made on the first text that is not empty and reused after that. If the service
// gives none, the next call tries again.
void LoadResources::UpdateDownloadMessage(const std::string& bytes) {
    if (bytes.empty()) {
        HideMessage();
        return;
    }
    if (!service_mes) {
        ServiceMessageRequest request;
        request.text = loading_message;
        service_mes = SceneServices::ShowServiceMessage(request);
    }
    if (service_mes) service_mes->SetText(bytes + loading_message);
}

void LoadResources::HideMessage() {
    if (!service_mes) return;
    service_mes->Hide();
    service_mes.reset();
}

}  // namespace Korvi::SceneManagement
