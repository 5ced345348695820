// Preset files of the effect chain (".zpn") and its undo snapshots: any
// input must load or be refused without crashing, hanging or touching memory
// outside its buffers; a refused input must leave the chain exactly as it
// was; a preset that loads must write back into bytes that load and write
// again to the same bytes; and the loaded chain must open over a source and
// deliver finite samples from finite input.

#include <cmath>
#include <cstdint>
#include <cstring>
#include <vector>

#include "app/engine/bass_boost.h"
#include "app/engine/chain_data.h"
#include "fuzz_preset_support.h"

namespace {

using fuzz_preset::Check;

std::vector<unsigned char> Bytes(const ZPNChainData& chain) {
    LSizedArray<unsigned char> array;
    Check(chain.SaveToSdf(array));
    return std::vector<unsigned char>(array.get(), array.get() + array.GetSize());
}

bool Load(ZPNChainData& chain, const uint8_t* data, size_t size) {
    LSizedArray<unsigned char> array(size);
    if (size > 0) memcpy(array.get(), data, size);
    return chain.LoadFromSdf(array);
}

// A chain that is not the default, so a half-applied load would show.
void Prepare(ZPNChainData& chain) {
    chain.GetEffects().AddBottom(new ZPNSPBassBoost(LdB<signed char>(9)));
    chain.SetEqBarPosition(1);
    chain.SetIsEqMuted(true);
    chain.GetPointList().GetPoint(0).gain = 2.0f;
}

void PlayThrough(ZPNChainData& chain) {
    LSoundSource input(new fuzz_preset::Ramp);
    LSoundSource output = chain.OpenSource(input);
    std::vector<float> block(size_t(512) * output.GetChannels());
    output.Read(block.data(), 512);
    for (float sample : block) Check(std::isfinite(sample));
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    ZPNChainData chain;
    Prepare(chain);
    const std::vector<unsigned char> before = Bytes(chain);
    if (!Load(chain, data, size)) {
        Check(Bytes(chain) == before);
        Check(chain.GetLastError()[0] != 0);
    } else {
        const std::vector<unsigned char> first = Bytes(chain);
        ZPNChainData again;
        Check(Load(again, first.data(), first.size()));
        Check(Bytes(again) == first);
        PlayThrough(chain);
    }

    // The same input as a file.
    ZPNChainData fromFile;
    Prepare(fromFile);
    if (!fromFile.LoadFromSdf(fuzz_preset::WriteScratch(data, size))) Check(Bytes(fromFile) == before);
    return 0;
}
