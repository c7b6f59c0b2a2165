#pragma once
// An ad provider: something that shows rewarded ads and special ads (interstitials) and tells
// its state.

#include <cstdint>
#include <functional>
#include <string>

#include "engine/core/event.hpp"

namespace sumfire::services {

enum class AdProviderState : std::int32_t {
  None = 0,
  Initialized = 1,
  Ready = 2,
  Requested = 3,
  Showing = 4
};
const char* ToString(AdProviderState state);

class IAdProvider {
 public:
  virtual ~IAdProvider() = default;

  virtual engine::Event<AdProviderState>& AdProviderStateChangedEvent() = 0;
  virtual AdProviderState State() = 0;
  virtual void Initialize() = 0;
  // A rewarded ad; the callback gets whether it was watched to the end.
  virtual void ShowAd(std::function<void(bool)> resultCallback) = 0;
  // True when this provider handles the identifier; the callback gets the result text.
  virtual bool ShowSpecial(const std::string& specialID,
                           std::function<void(const std::string&)> resultCallback) = 0;
  // Gives up a request that is still loading: back to Initialized (the waiting caller has
  // given up on it).
  virtual void CancelRequest() = 0;
  // The name analytics events give the provider.
  virtual std::string ProviderName() const = 0;
};

}  // namespace sumfire::services
