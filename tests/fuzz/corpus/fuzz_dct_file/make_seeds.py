# Writes the seed inputs of fuzz_dct_file (python3 make_seeds.py): DCT files
# of each version, with attachments, header-only, and one marked enciphered
# (its content is plain: deciphering it with the fuzz target's password
# yields noise, which is what a wrong file looks like).
import struct

def wav(channels, rate, frames):
    data = b''.join(struct.pack('<h', (i * 97) % 3000 - 1500) for i in range(frames * channels))
    fmt = struct.pack('<HHIIHH', 1, channels, rate, rate * 2 * channels, 2 * channels, 16)
    body = b'WAVE' + b'fmt ' + struct.pack('<I', len(fmt)) + fmt + b'data' + struct.pack('<I', len(data)) + data
    return b'RIFF' + struct.pack('<I', len(body)) + body

def short(s): return bytes([len(s)]) + s

def dct(version, flags, blocks, attachments=(), text=b'note\r\nline', checksum=None):
    out = b''
    if not flags & 1:
        if checksum is not None: out += bytes([checksum])
        out += struct.pack('<I', 1600000000) + short(b'f') + b''.join(short(b'c%d' % i) for i in range(10)) + b'\x32'
        out += struct.pack('<I', len(text)) + text
        if flags & 4:
            out += bytes([len(attachments)])
            for name, data in attachments:
                out += short(name) + struct.pack('<I', len(data)) + data
        if version == 0:
            out += blocks[0]
        else:
            out += bytes([len(blocks)]) + b''.join(struct.pack('<I', len(b)) + b for b in blocks)
    head_len = 18
    return struct.pack('<HIIII', version, head_len + len(out), flags, 7, 9) + out

def seed(name, data):
    with open(name, 'wb') as f: f.write(data)

seed('v1_two_mono.dct', dct(1, 0, [wav(1, 8000, 40), wav(1, 8000, 40)]))
seed('v0_stereo.dct', dct(0, 0, [wav(2, 11025, 30)]))
seed('v3_attachments.dct', dct(3, 4, [wav(1, 16000, 20)], [(b'a.jpg', b'\x01\x02\x03'), (b'', b'')]))
seed('v2_enciphered.dct', dct(2, 2, [wav(1, 8000, 16)], text=b'12345678', checksum=sum(b'secret') % 256))
seed('header_only.dct', dct(2, 1, []))
seed('v1_mono_and_stereo.dct', dct(1, 0, [wav(1, 8000, 10), wav(2, 8000, 10)]))
