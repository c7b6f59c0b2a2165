#pragma once
// Analytics events: a name with key-value parameters, forwarded by the one AnalyticsService to
// its sinks. The game's sink, EngineAnalytics, hands each event to the platform's analytics
// facility, which here is a local store (analytics_store.hpp) that a parent or developer can
// query. Analytics never blocks or breaks the game: a failing store is logged once and ignored.

#include <cstdint>
#include <memory>
#include <string>
#include <variant>
#include <vector>

namespace sumfire::services {

using AnalyticsValue =
    std::variant<bool, std::int32_t, std::int64_t, std::uint64_t, float, double, std::string>;

struct AnalyticsParameter {
  std::string Key;
  AnalyticsValue Value;
  bool operator==(const AnalyticsParameter&) const = default;
};

// The text of a value as the dashboards show it ("True"/"False", shortest numbers).
std::string AnalyticsValueToText(const AnalyticsValue& value);

// Parameters become a map in order; a later parameter replaces an earlier one of the same key
// (in the earlier one's place).
std::vector<AnalyticsParameter> CollapseParameters(
    const std::vector<AnalyticsParameter>& parameters);

class IAnalytics {
 public:
  virtual ~IAnalytics() = default;
  virtual void FireEvent(const std::string& eventName,
                         const std::vector<AnalyticsParameter>& analyticsParameters) = 0;
  virtual void FireEventKeyValue(const std::string& eventName, const std::string& paramKey,
                                 const AnalyticsValue& paramValue) = 0;
};

// The platform's analytics facility: a custom event by name, with or without parameters.
class IAnalyticsPlatform {
 public:
  virtual ~IAnalyticsPlatform() = default;
  virtual void CustomEvent(const std::string& eventName) = 0;
  virtual void CustomEvent(const std::string& eventName,
                           const std::vector<AnalyticsParameter>& parameters) = 0;
};

class EngineAnalytics final : public IAnalytics {
 public:
  // None: the local store in the data folder.
  explicit EngineAnalytics(std::shared_ptr<IAnalyticsPlatform> platform = nullptr);
  void FireEvent(const std::string& eventName,
                 const std::vector<AnalyticsParameter>& analyticsParameters) override;
  void FireEventKeyValue(const std::string& eventName, const std::string& paramKey,
                         const AnalyticsValue& paramValue) override;

 private:
  std::shared_ptr<IAnalyticsPlatform> _platform;
};

// Keeps every event it receives; for tests.
class CapturingAnalytics final : public IAnalytics {
 public:
  struct Event {
    std::string Name;
    std::vector<AnalyticsParameter> Parameters;  // as fired, before collapsing
  };
  void FireEvent(const std::string& eventName,
                 const std::vector<AnalyticsParameter>& analyticsParameters) override;
  void FireEventKeyValue(const std::string& eventName, const std::string& paramKey,
                         const AnalyticsValue& paramValue) override;
  const std::vector<Event>& Events() const { return _events; }
  std::vector<std::string> Names() const;
  std::size_t Count(const std::string& eventName) const;
  const Event* Last(const std::string& eventName) const;
  void Clear() { _events.clear(); }

 private:
  std::vector<Event> _events;
};

class AnalyticsService final : public IAnalytics {
 public:
  // The one instance, created on first use with one EngineAnalytics.
  static AnalyticsService& Instance();

  void FireEvent(const std::string& eventName,
                 const std::vector<AnalyticsParameter>& analyticsParameters) override;
  void FireEventKeyValue(const std::string& eventName, const std::string& paramKey,
                         const AnalyticsValue& paramValue) override;

  const std::vector<std::shared_ptr<IAnalytics>>& Sinks() const { return _analytics; }
  void AddSink(std::shared_ptr<IAnalytics> sink);
  void RemoveSink(const std::shared_ptr<IAnalytics>& sink);
  // Replaces every sink (tests install a CapturingAnalytics this way).
  void SetSinks(std::vector<std::shared_ptr<IAnalytics>> sinks);
  // Back to the single EngineAnalytics.
  void ResetSinks();
  // Installs a fresh capturing sink as the only sink and returns it.
  std::shared_ptr<CapturingAnalytics> CaptureForTests();

 private:
  AnalyticsService();
  std::vector<std::shared_ptr<IAnalytics>> _analytics;
};

}  // namespace sumfire::services
