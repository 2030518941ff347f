#include "game/combat/PropVocabulary.h"

#include "game/combat/Prop.h"
#include "platform/net/view/RemoteCalls.h"

namespace game {

void RegisterPropVocabulary() {
    // Gunfire from any peer may hit a prop; the owner alone acts on it.
    net::RemoteCalls::Register<Prop>("TakeDamageProp", &Prop::TakeDamageProp);
    net::RemoteCalls::Register<Prop>("PropExplode", &Prop::RpcPropExplode);
    net::RemoteCalls::Register<Prop>("Remove", &Prop::RpcRemove);
}

}  // namespace game
