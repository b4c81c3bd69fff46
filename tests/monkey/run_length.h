// How long a monkey runs, shared by the monkeys of both programs: a number of
// steps, with a time limit beside it only as a safety net, or a time alone.
#pragma once

#include <cstdint>
#include <string>

namespace headwright::monkey {

// Gives `seconds` its default (60 s when neither bound is given) and says
// how long the run is, as the run's first line prints it.
inline std::string RunLength(std::uint64_t steps, double& seconds) {
    if (steps == 0 && seconds <= 0) {
        seconds = 60;
    }
    const std::string time = std::to_string(static_cast<int>(seconds)) + " s";
    if (steps == 0) {
        return time;
    }
    return std::to_string(steps) + " steps" + (seconds > 0 ? " (at most " + time + ")" : "");
}

} // namespace headwright::monkey
