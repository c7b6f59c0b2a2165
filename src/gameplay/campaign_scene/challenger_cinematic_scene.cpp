/*
 * Plays a challenger's entrance and exit as two tween sequences. PlayAnimation fills in the skin's
 * pictures and name, puts the parts in their hidden start state and runs the entrance; its
 * completion starts PlayExit, which holds, hides the parts and then calls the caller's callback.
 * Both sequences have this object as their target, so Tweens::Kill(this) reaches whichever is
 * running. Most parts are optional, and a missing one just drops its step.
 */
#include "gameplay/campaign_scene/challenger_cinematic_scene.hpp"

#include <utility>

#include "data/assets/game_assets.hpp"
#include "data/records/item_data.hpp"
#include "data/settings/data_settings.hpp"
#include "engine/core/log.hpp"
#include "engine/core/scene_object.hpp"
#include "engine/render/picture.hpp"
#include "engine/ui/graphic.hpp"
#include "engine/ui/rect_transform.hpp"
#include "engine/ui/tweens.hpp"
#include "engine/ui/widgets.hpp"
#include "framework/core/session_settings.hpp"
#include "localization/localization_system.hpp"
#include "ui/widgets/localized_text_display.hpp"

namespace sumfire::gameplay {

using engine::tween::Ease;
using engine::ui::Tweens;

namespace {

// A failed lookup is logged and gives empty skin data, so the cinematic still plays, without
// pictures, and the callback that follows it is still reached.
DataAssets::SkinAssetsData SkinData(const std::string& skinID) {
  try {
    return DataAssets::SkinAssets::Instance()->GetSkinDataOrDefault(skinID);
  } catch (const std::exception& error) {
    engine::Log::Warning(std::string("Challenger cinematic: ") + error.what());
    return DataAssets::SkinAssetsData{};
  }
}

// A skin that is not in the items database is shown under its id.
localization::LocalizedString SkinName(const std::string& skinID) {
  data::ItemData item;
  if (SessionSettings::Request<data::ItemsSettings>()->ItemsDatabase().GetFirstData(skinID, item))
    return item.GetItemNameLocalized();
  return localization::LocalizedString(skinID);
}

void ShowSprite(engine::ui::Image* image, const DataAssets::SpriteReference& sprite) {
  if (image == nullptr) return;
  image->SetPicture(sprite.IsEmpty()
                        ? nullptr
                        : engine::render::PictureLibrary::Of(image->Object()).Load(sprite.Path));
  // The size follows the picture, so it is set after the picture.
  image->SetNativeSize();
}

}  // namespace

void ChallengerCinematicScene::PlayAnimation(const std::string& challengerSkinID,
                                             std::function<void()> animationEndedCallback) {
  // A replay must first stop the tweens of an earlier run, or both would move the same parts.
  Tweens::Kill(this);
  _playing = true;
  const DataAssets::SkinAssetsData skin = SkinData(challengerSkinID);
  ShowSprite(_parts.bodyImage.Get(), skin.BodySprite);
  ShowSprite(_parts.gunImage.Get(), skin.GunSprite);

  engine::ui::Text* name = _parts.nameDisplayText.Get();
  std::string nameText = SkinName(challengerSkinID).GetTranslation();
  if (name) {
    name->SetColor(skin.GunColor);
    name->SetText("");
  }
  engine::ui::CanvasGroup* holder = _parts.nameHolder.Get();
  if (holder) holder->SetAlpha(0.0f);
  engine::SceneObject* banner = _parts.bannerImage.Get();
  if (banner) {
    engine::Vector3 scale = banner->GetTransform().LocalScale();
    banner->GetTransform().SetLocalScale({0.0f, scale.y, scale.z});
  }
  engine::ui::RectTransform* portrait = _parts.fullImagePanel.Get();
  if (portrait) {
    // The resting place is read on the first play only; later the portrait may stand where an exit
    // left it, and that would be taken for home.
    if (!_homeKnown) {
      _homeKnown = true;
      _portraitHome = portrait->AnchoredPosition();
    }
    // Relies on the body picture set above. With home at (-875, -120) and a preferred width of
    // 128, the slide starts at (128, -120).
    const float outX = _parts.bodyImage ? _parts.bodyImage->PreferredWidth() : 0.0f;
    portrait->SetAnchoredPosition({outX, _portraitHome.y});
  }
  sumfire::ui::LocalizedTextDisplay* titleDisplay = _parts.titleDisplayText.Get();
  engine::ui::Text* title = titleDisplay ? titleDisplay->TextComponent() : nullptr;
  std::string titleText;
  if (titleDisplay) {
    titleDisplay->SetLocalizedString(localization::Localization::Instance().Localize(TITLE_KEY));
    // The translation is read before the text is emptied, as the typing tween needs the full
    // string.
    titleText = titleDisplay->GetLocalizedStringTranslation();
  }
  if (title) title->SetText("");

  auto sequence = Tweens::Sequence(Object());
  sequence->SetTarget(this);
  if (banner) sequence->Append(Tweens::ScaleX(*banner, 1.0f, BANNER_IN_SECONDS));
  if (title) sequence->Append(Tweens::Type(*title, titleText, TITLE_TYPE_SECONDS));
  // An empty step gives the joined tweens a common start after the title, whichever parts exist.
  // With all parts the entrance takes 0.45 + 0.3 + 0.5 = 1.25 seconds, the portrait being the
  // longest of the joined ones.
  sequence->AppendInterval(0.0f);
  if (holder) sequence->Join(Tweens::Fade(*holder, 1.0f, NAME_SECONDS));
  if (name) sequence->Join(Tweens::Type(*name, nameText, NAME_SECONDS));
  if (portrait) {
    auto move = Tweens::AnchorPos(*portrait, _portraitHome, PORTRAIT_IN_SECONDS);
    move->SetEase(Ease::OutBack);
    sequence->Join(move);
  }
  engine::Lifetime life = engine::Lifetime::Of(*this);
  std::function<void()> ended = std::move(animationEndedCallback);
  // The lifetime is checked before this is used, as the object may be gone by then. The lambda is
  // mutable because it moves the callback on to PlayExit.
  sequence->OnComplete([this, life, ended = std::move(ended)]() mutable {
    if (life.Alive()) PlayExit(std::move(ended));
  });
}

void ChallengerCinematicScene::PlayExit(std::function<void()> ended) {
  auto sequence = Tweens::Sequence(Object());
  sequence->SetTarget(this);
  sequence->AppendInterval(HOLD_SECONDS);
  // Starts the joined tweens after the hold instead of together with it. The exit takes 1.0 + 0.45
  // + 0.5 = 1.95 seconds with all parts.
  sequence->AppendInterval(0.0f);
  if (engine::ui::RectTransform* portrait = _parts.fullImagePanel.Get()) {
    const float outX = _parts.bodyImage ? _parts.bodyImage->PreferredWidth() : 0.0f;
    auto move = Tweens::AnchorPos(*portrait, {outX, _portraitHome.y}, PORTRAIT_OUT_SECONDS);
    move->SetEase(Ease::InBack);
    sequence->Join(move);
  }
  if (engine::ui::CanvasGroup* holder = _parts.nameHolder.Get())
    sequence->Join(Tweens::Fade(*holder, 0.0f, NAME_OUT_SECONDS));
  sequence->AppendInterval(0.0f);
  if (engine::SceneObject* banner = _parts.bannerImage.Get())
    sequence->Join(Tweens::ScaleX(*banner, 0.0f, BANNER_OUT_SECONDS));
  if (auto* display = _parts.titleDisplayText.Get())
    if (engine::ui::Text* title = display->TextComponent())
      sequence->Join(Tweens::Type(*title, "", TITLE_TYPE_SECONDS));
  engine::Lifetime life = engine::Lifetime::Of(*this);
  sequence->OnComplete([this, life, ended = std::move(ended)] {
    if (!life.Alive()) return;
    // Cleared before the callback, which thus sees IsPlaying() as false and may start another run;
    // nothing of this object is touched after the call.
    _playing = false;
    if (ended) ended();
  });
}

void ChallengerCinematicScene::OnDestroyed() {
  Tweens::Kill(this);
  _playing = false;
}

}  // namespace sumfire::gameplay
