#pragma once
// ISceneOffer: a rule the scene loader asks each time a transition has covered the screen. It may
// let the change pass, show a full-screen ad in between, or redirect the transition to an offer
// scene of its own (SceneLoaderBase::SetTargetScene) and let the first change go on later.
//
// Offers are shared objects (std::shared_ptr): the loader keeps them from registration to removal.
// An offer type marked with InitializeSceneOffer<T> is created and registered in every world on
// its first offer operation.

#include <cstdint>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <type_traits>
#include <typeinfo>
#include <vector>

namespace Korvi::SceneManagement {

enum class OfferReply : std::uint8_t {
    Skipped = 0,      // let the change pass; the next offer is asked
    ShownNoAds = 1,   // the offer redirected the transition to its offer scene
    ShowWithAds = 2,  // a full-screen ad is showing; the transition waits until it is hidden
};

// A set of scene names, or none (std::nullopt) when the offer has no set at all.
using SceneList = std::optional<std::vector<std::string>>;

// True when `list` is set and holds `scene` (exact comparison).
bool SceneListContains(const SceneList& list, const std::string& scene);

class ISceneOffer {
public:
    virtual ~ISceneOffer() = default;

    // The offer has nothing to do in this application; an empty offer is never registered.
    virtual bool IsEmpty() = 0;
    // Still useful; an invalid offer is removed from the registry at the next check.
    virtual bool IsValid() = 0;
    // Higher is asked first.
    virtual int priority() = 0;
    // Called with the scene being left and the transition's target.
    virtual OfferReply TryShow(const std::string& current_scene, const std::string& target_scene) = 0;
    // Scene names whose meaning depends on the offer.
    virtual SceneList ScenesList() = 0;
    // The offer's own scene, or "" for none.
    virtual std::string OfferScene() = 0;
};

// Priorities the framework uses.
namespace OfferPriority {
inline constexpr int Loadable = 40;
inline constexpr int Sleepless = 80;
}  // namespace OfferPriority

// The offer's way back into the scene flow once its scene is done: the running transition's
// CompleteOffer when one is active, otherwise a switch to the suspended scene.
namespace SceneOfferExtension {
void CompleteOffer(const std::shared_ptr<ISceneOffer>& offer);
}

// The process-wide list of offer types to create automatically, filled at static-initialisation
// time by InitializeSceneOffer. Each world creates its instances on its first offer operation, in
// the order of the types' names (then by priority), so the order never depends on link order.
namespace OfferTypes {
struct Entry {
    std::string typeName;
    std::function<std::shared_ptr<ISceneOffer>()> create;  // may throw
};
// False when the list was already frozen by a world (the type then is not created anywhere).
bool Add(Entry entry);
// Freezes the list; sorted by type name.
std::vector<Entry> Frozen();
}  // namespace OfferTypes

// Marks an offer type for automatic registration; define one per type at namespace scope:
//   static Korvi::SceneManagement::InitializeSceneOffer<InterstitialAdsOffer> mark;
// The type needs a public parameterless constructor. A type that is not an ISceneOffer does not
// compile.
template <class T>
class InitializeSceneOffer {
    static_assert(std::is_base_of_v<ISceneOffer, T>,
                  "an offer marked for registration must be an ISceneOffer");
    static_assert(std::is_default_constructible_v<T>,
                  "an offer marked for registration needs a parameterless constructor");

public:
    InitializeSceneOffer();
};

// Readable name of T without its namespaces, for log lines.
std::string ShortTypeName(const std::type_info& type);

template <class T>
InitializeSceneOffer<T>::InitializeSceneOffer() {
    OfferTypes::Add({ShortTypeName(typeid(T)),
                     [] { return std::static_pointer_cast<ISceneOffer>(std::make_shared<T>()); }});
}

}  // namespace Korvi::SceneManagement
