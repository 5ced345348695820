/*
 * Decodes a subframe residual partition by partition into one contiguous run that follows the
 * warm-up samples.
 */
#include "library/soundfile/flac/flac_residual.h"

#include <cstring>

#include "library/soundfile/flac/flac_bit_reader.h"

bool LFLACResidual::Read(LBitReader& reader, long long blockSamples, unsigned char predictorOrder, int32_t* out) {
    unsigned int header = 0;
    if (!reader.Read(header, 6)) return false;
    const unsigned method = header >> 4;
    m_partitionOrder = static_cast<unsigned char>(header & 15);
    // Orders above 8 are rejected, so there are at most 256 partitions.
    if (m_partitionOrder > kMaxPartitionOrder) return false;
    const unsigned partitions = 1u << m_partitionOrder;
    if (blockSamples < static_cast<long long>(partitions)) return false;

    const long long total = blockSamples - predictorOrder;
    long long written = 0;
    for (unsigned part = 0; part < partitions; ++part) {
        unsigned int parameter = 0;
        bool escaped = false;
        // Method 0 has 4-bit parameters with 15 as escape, method 1 has 5-bit ones with 31; any
        // other method reads no parameter and uses 0.
        if (method == 0) {
            if (!reader.Read(parameter, 4)) return false;
            escaped = parameter == 15;
        } else if (method == 1) {
            if (!reader.Read(parameter, 5)) return false;
            escaped = parameter == 31;
        }
        // The first partition holds predictorOrder fewer values; e.g. 4096 samples, order 2 and
        // partition order 4 give 16 partitions of 256, the first of 254.
        long long count = m_partitionOrder == 0 ? blockSamples - predictorOrder
                          : part == 0          ? (blockSamples >> m_partitionOrder) - predictorOrder
                                               : (blockSamples >> m_partitionOrder);
        if (count < 0) count = 0;
        // Clamped to what is left, so no partition writes past blockSamples − predictorOrder
        // values.
        if (count > total - written) count = total - written;
        int32_t* values = out + written;
        if (escaped) {
            unsigned int bits = 0;
            if (!reader.Read(bits, 5)) return false;
            // An escape width of 0 means every value of the partition is zero.
            if (bits == 0) {
                memset(values, 0, size_t(count) * sizeof(int32_t));
            } else {
                for (long long i = 0; i < count; ++i)
                    if (!reader.ReadSigned(values[i], bits)) return false;
            }
        } else if (!reader.ReadRiceSigned(values, count, parameter)) {
            return false;
        }
        written += count;
    }
    if (written < total) memset(out + written, 0, size_t(total - written) * sizeof(int32_t));
    return true;
}
