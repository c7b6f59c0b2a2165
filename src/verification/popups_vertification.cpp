/*
 * Confirms that each popup identifier has a view template by asking the caller's lookup. The
 * overload without a list passes in all constants marked with PopupIDAttribute, and both routes
 * end in a single GenericVerification step that logs the outcome.
 */
#include "engine/core/format.hpp"
#include "engine/core/log.hpp"
#include "verification/vertifier.hpp"

namespace sumfire::verification {

bool MonoPopupsVertification::Run(const TemplateLookup& hasTemplate) {
  return Run(MarkedConstants<PopupIDAttribute>::All(), hasTemplate);
}

bool MonoPopupsVertification::Run(const Constants& popupIDs, const TemplateLookup& hasTemplate) {
  return Vertifier::GenericVerification(
      TEST_NAME, {{"PopupViews", [&] { return PopupViews(popupIDs, hasTemplate); }}});
}

Vertifier::TestResult MonoPopupsVertification::PopupViews(const Constants& popupIDs,
                                                          const TemplateLookup& hasTemplate) {
  bool succeeded = true;
  std::string message;
  for (const auto& constant : popupIDs) {
    if (hasTemplate(constant.Value)) {
      engine::Log::Info(
          engine::Format("<color='green'>Popup {0} validated</color>", constant.Value));
      continue;
    }
    // The loop goes on after a miss, so the remaining popups are still logged. The returned
    // message names the last one that failed, and an empty list succeeds.
    succeeded = false;
    message = "No popup view template found for PopupID '" + constant.Value + "' (" +
              constant.Field + ") inside " + TEMPLATE_RESOURCE_LOCATION;
  }
  return {succeeded, message};
}

}  // namespace sumfire::verification
