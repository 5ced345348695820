# Writes the seed inputs of fuzz_sound_cache_item (python3 make_seeds.py).
# Each input: 2-byte little-endian length of the info file, the info file (a
# chunked file of type 43), then the samples file.
import struct

def chunk(cid, ctype, payload):
    return struct.pack('<HHQ', cid, ctype, len(payload)) + payload

def info(chunks):
    body = b''.join(chunks)
    return struct.pack('<IHIH', 0x6664736C, 1, 43, 1) + chunk(0, 0, body) + struct.pack('<I', 0x6664736C)

def seed(name, info_bytes, samples):
    with open(name, 'wb') as f:
        f.write(struct.pack('<H', len(info_bytes)) + info_bytes + samples)

def i32(cid, v): return chunk(cid, 2, struct.pack('<i', v))
def i64(cid, v): return chunk(cid, 3, struct.pack('<q', v))

floats = b''.join(struct.pack('<f', (i % 17) / 20.0 - 0.4) for i in range(600))
seed('stereo_8000.bin', info([i32(16, 8000), i32(17, 2)]), floats)
seed('mono_with_records.bin', info([i32(16, 44100), i32(17, 1), i32(32, 1), i64(87, 1700000000),
                                    chunk(80, 0, chunk(81, 6, b'/nonexistent\0') + i64(83, 5) + i64(86, 7))]), floats[:404])
seed('rate_as_int64.bin', info([i64(16, 8000), i32(17, 1)]), floats[:40])
seed('no_channels.bin', info([i32(16, 8000)]), floats[:40])
seed('truncated_info.bin', info([i32(16, 8000), i32(17, 1)])[:-9], floats[:40])
seed('odd_samples.bin', info([i32(16, 8000), i32(17, 3)]), floats[:50])
