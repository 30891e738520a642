#pragma once
// The order in which the ads manager creates its units: three AdType flag
// values packed into 3-bit fields, the first in bits 6 to 8, the second in
// bits 3 to 5, the third in bits 0 to 2. Only these six values are valid.

#include <cstdint>

namespace Brindlo {

enum class AdInitializationOrder : std::uint16_t {
  Inter_Reward_Banner = 161,
  Inter_Banner_Reward = 140,
  Reward_Inter_Banner = 273,
  Reward_Banner_Inter = 266,
  Banner_Inter_Reward = 84,
  Banner_Reward_Inter = 98,
};

}  // namespace Brindlo
