#pragma once
// What the save steps of one conversion share: how many frames could not be saved.

namespace sprindle {

struct SaveTally {
    int queued = 0;
    int failed = 0;
};

}  // namespace sprindle
