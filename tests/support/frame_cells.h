// Gives a test's Frame its cells, whether the frame points at them or holds its own copy.
#pragma once

#include <cstring>
#include <type_traits>
#include <vector>

namespace testing_support {

template <class F>
void attach_cells(F& f, const std::vector<std::uint8_t>& cells)
{
    if constexpr (std::is_array_v<decltype(f.cells)>)
        std::memcpy(f.cells, cells.data(), cells.size());
    else
        f.cells = cells.data();
}

}  // namespace testing_support
