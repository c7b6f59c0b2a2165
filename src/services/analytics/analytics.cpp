/*
 * Fans each analytics event out to a list of sinks, and keeps a std::exception from one sink away
 * from the caller and the other sinks. The service starts with a single EngineAnalytics, which
 * merges repeated keys and passes the event to a platform store. CapturingAnalytics keeps the raw
 * events in memory instead, where they can be counted and looked up. Both firing methods walk a
 * copy of the list, so sinks can be swapped at any moment, even from inside a sink.
 */
#include "services/analytics/analytics.hpp"

#include <algorithm>
#include <exception>

#include "engine/core/format.hpp"
#include "engine/core/log.hpp"
#include "services/analytics/analytics_store.hpp"

namespace sumfire::services {

std::string AnalyticsValueToText(const AnalyticsValue& value) {
  return std::visit([](const auto& v) { return engine::ToText(v); }, value);
}

std::vector<AnalyticsParameter> CollapseParameters(
    const std::vector<AnalyticsParameter>& parameters) {
  std::vector<AnalyticsParameter> result;
  result.reserve(parameters.size());
  for (const auto& parameter : parameters) {
    // A linear search keeps first-seen order without a second index. For example, a=1, b=2, a=3
    // becomes a=3, b=2.
    auto it = std::find_if(result.begin(), result.end(),
                           [&](const AnalyticsParameter& p) { return p.Key == parameter.Key; });
    if (it != result.end()) {
      it->Value = parameter.Value;
    } else {
      result.push_back(parameter);
    }
  }
  return result;
}

EngineAnalytics::EngineAnalytics(std::shared_ptr<IAnalyticsPlatform> platform)
    : _platform(platform ? std::move(platform) : SqliteAnalyticsStore::Shared()) {}

void EngineAnalytics::FireEvent(const std::string& eventName,
                                const std::vector<AnalyticsParameter>& analyticsParameters) {
  auto parameters = CollapseParameters(analyticsParameters);
  // An event without parameters goes to the overload that takes just a name, so the platform is
  // not handed an empty list.
  if (parameters.empty()) {
    _platform->CustomEvent(eventName);
  } else {
    _platform->CustomEvent(eventName, parameters);
  }
}

void EngineAnalytics::FireEventKeyValue(const std::string& eventName, const std::string& paramKey,
                                        const AnalyticsValue& paramValue) {
  // Goes through FireEvent, so a single pair takes the same path as a full list.
  FireEvent(eventName, {AnalyticsParameter{paramKey, paramValue}});
}

void CapturingAnalytics::FireEvent(const std::string& eventName,
                                   const std::vector<AnalyticsParameter>& analyticsParameters) {
  _events.push_back(Event{eventName, analyticsParameters});
}

void CapturingAnalytics::FireEventKeyValue(const std::string& eventName,
                                           const std::string& paramKey,
                                           const AnalyticsValue& paramValue) {
  _events.push_back(Event{eventName, {AnalyticsParameter{paramKey, paramValue}}});
}

std::vector<std::string> CapturingAnalytics::Names() const {
  std::vector<std::string> names;
  for (const auto& event : _events) names.push_back(event.Name);
  return names;
}

std::size_t CapturingAnalytics::Count(const std::string& eventName) const {
  return static_cast<std::size_t>(std::count_if(
      _events.begin(), _events.end(), [&](const Event& e) { return e.Name == eventName; }));
}

// Searches from the newest event back and gives null when the name was not fired. The pointer
// refers into _events, so use it before another event is captured or Clear is called.
const CapturingAnalytics::Event* CapturingAnalytics::Last(const std::string& eventName) const {
  for (auto it = _events.rbegin(); it != _events.rend(); ++it)
    if (it->Name == eventName) return &*it;
  return nullptr;
}

AnalyticsService::AnalyticsService() {
  ResetSinks();
}

AnalyticsService& AnalyticsService::Instance() {
  static AnalyticsService instance;
  return instance;
}

void AnalyticsService::FireEvent(const std::string& eventName,
                                 const std::vector<AnalyticsParameter>& analyticsParameters) {
  auto sinks = _analytics;  // a sink may change the list
  // The copy also shares ownership, so a sink removed during the loop stays alive and still
  // receives this event.
  for (auto& sink : sinks) {
    // The try sits inside the loop so that a failing sink does not stop those after it.
    try {
      sink->FireEvent(eventName, analyticsParameters);
    } catch (const std::exception& e) {
      engine::Log::Warning(
          engine::Format("Analytics event {0} not sent: {1}", eventName, e.what()));
    }
  }
}

void AnalyticsService::FireEventKeyValue(const std::string& eventName, const std::string& paramKey,
                                         const AnalyticsValue& paramValue) {
  // A separate loop calls each sink's own key-value method, leaving the sink to decide how the
  // pair becomes an event.
  auto sinks = _analytics;
  for (auto& sink : sinks) {
    try {
      sink->FireEventKeyValue(eventName, paramKey, paramValue);
    } catch (const std::exception& e) {
      engine::Log::Warning(
          engine::Format("Analytics event {0} not sent: {1}", eventName, e.what()));
    }
  }
}

void AnalyticsService::AddSink(std::shared_ptr<IAnalytics> sink) {
  // Null is dropped here and in SetSinks because the firing loops dereference without a check. The
  // same sink added twice receives each event twice.
  if (sink) _analytics.push_back(std::move(sink));
}

void AnalyticsService::RemoveSink(const std::shared_ptr<IAnalytics>& sink) {
  // Erases every entry equal to this pointer, including duplicates; an unknown sink changes
  // nothing.
  std::erase(_analytics, sink);
}

void AnalyticsService::SetSinks(std::vector<std::shared_ptr<IAnalytics>> sinks) {
  // An empty list is allowed, and events then go nowhere.
  std::erase(sinks, nullptr);
  _analytics = std::move(sinks);
}

void AnalyticsService::ResetSinks() {
  _analytics = {std::make_shared<EngineAnalytics>()};
}

std::shared_ptr<CapturingAnalytics> AnalyticsService::CaptureForTests() {
  auto capture = std::make_shared<CapturingAnalytics>();
  // The list and the caller share the capture, so it stays readable after the sinks are replaced.
  // The previous sinks are not kept; ResetSinks brings back the default one.
  SetSinks({capture});
  return capture;
}

}  // namespace sumfire::services
