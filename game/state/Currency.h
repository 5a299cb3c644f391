// Sums of coins and gems. Balances and prices are ints in the files; a sum that would leave int's
// range (undefined behaviour in C++) stays at the nearest end of it instead, so a balance near
// the top never wraps round to a large debt.
#pragma once

#include <limits>

namespace game {

constexpr int AddCurrency(int balance, int amount) {
    const long long sum = static_cast<long long>(balance) + amount;
    if (sum > std::numeric_limits<int>::max()) return std::numeric_limits<int>::max();
    if (sum < std::numeric_limits<int>::min()) return std::numeric_limits<int>::min();
    return static_cast<int>(sum);
}

}  // namespace game
