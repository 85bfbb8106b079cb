// The parts of the benchmark. Each prints its table and says whether every value it computed was right.
#pragma once

namespace vok {

bool bench_decimal_input();

}  // namespace vok
