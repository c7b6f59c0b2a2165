/*
 * Turns a skin ID into picture paths and a gun colour by laying the skin table's values over fixed
 * defaults, which remain when the lookup throws.
 */
#include "gameplay/combat/combat_sprites.hpp"

#include <exception>

#include "data/assets/game_assets.hpp"
#include "engine/core/format.hpp"
#include "engine/core/log.hpp"

namespace sumfire {

CombatSprites::SkinParts CombatSprites::PartsOfSkin(const std::string& skinID) {
  SkinParts parts{"Sprites/Skins/skin_default_body", "Sprites/Skins/skin_default_gun",
                  engine::Color{0.35f, 0.85f, 1.0f, 1.0f}};
  try {
    const auto data = DataAssets::SkinAssets::Instance()->GetSkinDataOrDefault(skinID);
    if (!data.BodySprite.IsEmpty()) parts.body = data.BodySprite.Path;
    if (!data.GunSprite.IsEmpty()) parts.gun = data.GunSprite.Path;
    // A colour has no empty value to test, so a filled SkinID is what shows that the row holds
    // real data.
    if (!data.SkinID.empty()) parts.gunColor = data.GunColor;
  } catch (const std::exception& error) {
    engine::Log::Warning(engine::Format("Skin pictures of {0}: {1}", skinID, error.what()));
  }
  return parts;
}

}  // namespace sumfire
