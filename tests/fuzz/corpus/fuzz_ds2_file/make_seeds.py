# Writes the seed inputs of fuzz_ds2_file (python3 make_seeds.py): DS2 files
# in 512-byte blocks (block 0: header block count and "ds2"; then 6-byte
# block headers, byte 2 the frame count and byte 4 the mode, and 506 data
# bytes stored as swapped pairs), frames of made-up bits.
import random

random.seed(7)

def block(mode, frames, data):
    data = (data + bytes(506))[:506]
    swapped = bytearray(506)
    for i in range(0, 506, 2):
        swapped[i], swapped[i + 1] = data[i + 1], data[i]
    return bytes([0, 0, frames, 0, mode, 0]) + bytes(swapped)

def ds2(blocks, header_blocks=1, magic=b'ds2'):
    head = bytes([header_blocks]) + magic + bytes(508)
    return head + b'\xaa' * (512 * (header_blocks - 1)) + b''.join(blocks)

def frames(mode, count):
    size = 41 if mode == 0 else 56
    return bytes(random.randrange(256) for _ in range(size * count))

def split(mode, data):
    size = 41 if mode == 0 else 56
    out, start = [], 0
    for at in range(0, len(data), 506):
        count = 0
        while start < len(data) and start < at + 506:
            if start >= at: count += 1
            start += size
        out.append(block(mode, count, data[at:at + 506]))
    return out

def seed(name, data):
    with open(name, 'wb') as f: f.write(data)

seed('standard.ds2', ds2(split(0, frames(0, 25))))
seed('quality.ds2', ds2(split(6, frames(6, 20))))
seed('two_header_blocks.ds2', ds2(split(0, frames(0, 12)), 2))
seed('enciphered.ds2', ds2(split(0, frames(0, 12)), 1, b'enc'))
seed('mode_change.ds2', ds2(split(0, frames(0, 12)) + split(6, frames(6, 9))))
seed('short_block.ds2', ds2(split(0, frames(0, 24)))[:-100])
