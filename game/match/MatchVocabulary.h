#pragma once
// Binds the match's vocabulary onto the current world's room service: the remote-call handlers
// peers may reach and the templates that may be created over the network. "Respawn" and
// "UpdatePlayerID" stay local: no peer may trigger them.

#include <string>

namespace game {

void RegisterMatchVocabulary();
// Makes a template creatable over the network in the current world.
void RegisterNetworkedTemplate(const std::string& name);

}  // namespace game
