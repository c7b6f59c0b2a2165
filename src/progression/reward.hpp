#pragma once
// Rewards are the data layer's value type; progression names them as its own.

#include "data/records/reward.hpp"

namespace sumfire::progression {

using Reward = data::Reward;

}  // namespace sumfire::progression
