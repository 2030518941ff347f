#pragma once
// LoadableObject: the base of the framework's loadables (language texts, remote configuration,
// update check). A loadable can
//   - load for the next transition (LoadForNextScene): the transition runs it before the target;
//   - load at once in the background (LoadAsync): a transition then only waits for its end;
//   - register in the zero scene to be loaded by the first transition (LoadOnZeroScene);
//   - bind itself to target scenes (SetNecessaryFor): it registers as a scene offer (priority 40)
//     to learn where each transition goes and joins the pending list of those going to its scenes.
//
// Derived classes give progress() and GetInstruction(), the routine that does the loading. Create
// them with std::make_shared: they hand themselves to the scene loader.

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "framework/scenes/ILoadable.h"
#include "framework/scenes/ISceneOffer.h"
#include "platform/engine/routine/Routine.h"

namespace Korvi::SceneManagement {

class LoadableObject : public ILoadable,
                       public ISceneOffer,
                       public std::enable_shared_from_this<LoadableObject> {
public:
    static constexpr std::uint8_t modeNotLoad = 0;
    static constexpr std::uint8_t modeLoadAsync = 1;         // loading in the background
    static constexpr std::uint8_t modeLoadForNextScene = 2;  // loaded by a transition

    explicit LoadableObject(std::string identifier);

    // ----- ILoadable
    std::string identifier() const override { return identifier_; }
    bool isDone() const override { return isDone_; }
    // "" without a content_length; otherwise BytesToString(progress × content_length, content_length).
    std::string GetProgressBytesString() const override;
    // What a transition runs: the default loader, or a wait for the one already running.
    std::shared_ptr<engine::IEnumerator> GetEnumerator() override;
    void Dispose() override { isDone_ = true; }

    // The routine that loads (may be null: nothing to do).
    virtual std::shared_ptr<engine::IEnumerator> GetInstruction() = 0;

    // Registers for the next transition; refused with an error line when done already.
    LoadableObject& LoadForNextScene();
    LoadableObject& Preload() { return LoadForNextScene(); }
    LoadableObject& SetNecessaryAll() { return LoadForNextScene(); }
    // Starts the default loader on the persistent runner unless done or loading.
    LoadableObject& LoadAsync();
    // Registers for the next transition; outside the zero scene it also starts loading at once.
    LoadableObject& LoadOnZeroScene();
    // Binds to target scenes (empty: every scene). Joins the running transition at once when it goes
    // to one of them; otherwise registers as a scene offer.
    LoadableObject& SetNecessaryFor(std::vector<std::string> scenes);
    // Leaves the offers and the pending list (without being disposed) and forgets its scenes.
    LoadableObject& ClearNecessaryAll();
    // The identifier is an absolute, well-formed https address.
    bool IsValidURL() const;

    // "1.5/3.25 Mb": both counts in the unit of the total (b, Kb, Mb, Gb; powers of 1024), rounded to
    // two decimals, shortest form, decimal point ".". A total of 0 or less counts in bytes.
    static std::string BytesToString(double current, double total);

    // ----- ISceneOffer (the scene binding)
    bool IsEmpty() override { return false; }
    bool IsValid() override { return !isDone_ && dependent_scenes.has_value(); }
    int priority() override { return OfferPriority::Loadable; }
    // Joins the pending list when the transition leaves a scene for one of its scenes; always skips.
    OfferReply TryShow(const std::string& current_scene, const std::string& target_scene) override;
    SceneList ScenesList() override { return dependent_scenes; }
    std::string OfferScene() override { return {}; }

    // A default loader is running (in the background or inside a transition).
    bool IsLoading() const;

    std::uint8_t loadMode = modeNotLoad;
    bool loadPrepared = false;
    SceneList dependent_scenes;
    std::int64_t content_length = 0;  // bytes; 0 when the size is not given

    class LoadableEnumerator;
    class WaitUntilDone;

protected:
    std::string identifier_;
    bool isDone_ = false;

private:
    static engine::Routine DefaultLoader(std::shared_ptr<LoadableObject> self);
    std::shared_ptr<LoadableObject> Self();

    bool loading_ = false;
    int generation_ = 0;                // of the newest default loader
    engine::RoutineHandle background_;  // the loader LoadAsync started, or empty
};

// A loadable that wraps a given routine; its progress is a running placeholder.
class LoadableObject::LoadableEnumerator final : public LoadableObject {
public:
    LoadableEnumerator(std::shared_ptr<engine::IEnumerator> routine, std::string identifier);
    LoadableEnumerator(engine::Routine routine, std::string identifier);

    // (game time × 0.3) modulo 1.
    float progress() const override;
    std::shared_ptr<engine::IEnumerator> GetInstruction() override { return routine_; }

private:
    std::shared_ptr<engine::IEnumerator> routine_;
};

// Ends once the loadable is done, or once no loader of it runs any more (checked once a frame).
class LoadableObject::WaitUntilDone final : public engine::IEnumerator {
public:
    explicit WaitUntilDone(std::shared_ptr<LoadableObject> loadable) : loadable_(std::move(loadable)) {}
    bool MoveNext() override { return loadable_ && !loadable_->isDone() && loadable_->IsLoading(); }
    const engine::Wait& Current() const override { return next_; }
    bool Reset() override { return true; }

private:
    std::shared_ptr<LoadableObject> loadable_;
    engine::Wait next_ = engine::Wait::NextFrame();
};

}  // namespace Korvi::SceneManagement
