#pragma once
// LoadResources: the routine a transition runs before it loads its target scene (when
// handle_loadables is set). It runs the loader's pending loadables one after the other, each
// routine stepped by hand so that nested routines run inline and a loadable that throws ends only
// its own routine; it smooths the reported progress in unscaled time (at most one whole unit per
// second, so it moves also while the time scale is 0), and shows the download message while a
// loadable transfers bytes. A loadable whose routine ended, threw or was missing while it still
// says it is not done is disposed and removed, so the transition never waits on it forever.
//
// Made by SceneLoaderBase::LoadResourcesAction(); owned by the routine runner that steps it.

#include <cstddef>
#include <memory>
#include <string>
#include <string_view>

#include "framework/scenes/ILoadable.h"
#include "framework/scenes/SceneServices.h"
#include "platform/engine/routine/Routine.h"

namespace Korvi::SceneManagement {

class LoadResources final : public engine::IEnumerator {
public:
    static constexpr std::string_view kMessageRussian =
        " \u041f\u043e\u0436\u0430\u043b\u0443\u0439\u0441\u0442\u0430, "
        "\u043f\u043e\u0434\u043e\u0436\u0434\u0438"
        "\u0442\u0435, \u0441\u043a\u0430\u0447\u0438\u0432\u0430\u0435\u0442\u0441\u044f "
        "\u043e\u0431\u043d\u043e"
        "\u0432\u043b\u0435\u043d\u0438\u0435.";
    static constexpr std::string_view kMessageOther = " Please wait, the update is downloading.";

    // Logs the number of pending entries and picks loading_message by the current language.
    LoadResources();

    bool MoveNext() override;
    const engine::Wait& Current() const override { return routine_.Current(); }
    bool Reset() override { return false; }

    float load_percent = 0.f;  // the progress reported so far
    float done_percent = 0.f;  // the share completed by earlier entries
    std::string loading_message;
    std::shared_ptr<IServiceMessage> service_mes;
    bool continueLoad = true;

private:
    static engine::Routine Run(LoadResources* self);
    static engine::Routine LoadEntry(LoadResources* self, std::shared_ptr<ILoadable> entry,
                                     std::size_t count);
    void UpdateProgress(float progress, std::size_t count);
    void UpdateDownloadMessage(const std::string& bytes);
    void HideMessage();

    engine::Routine routine_;
    bool begun_ = false;
};

}  // namespace Korvi::SceneManagement
