#!/usr/bin/env python3
"""Hand-built small inputs for the reader fuzz corpus: unusual and corrupt headers and combinations trees."""
import os
import struct
import sys
import uuid

corpus = sys.argv[1]


def write(reader, name, data):
    with open(os.path.join(corpus, reader, name), 'wb') as f:
        f.write(data)


def syncsafe(n):
    return bytes([(n >> 21) & 0x7F, (n >> 14) & 0x7F, (n >> 7) & 0x7F, n & 0x7F])


def id3v2(version, frames, flags=0, pad=32):
    body = b''.join(frames) + b'\0' * pad
    return b'ID3' + bytes([version, 0, flags]) + syncsafe(len(body)) + body


def frame_v3(fid, data, flags=b'\0\0'):
    return fid + struct.pack('>I', len(data)) + flags + data


def frame_v4(fid, data):
    return fid + syncsafe(len(data)) + b'\0\0' + data


def frame_v2(fid, data):
    return fid + struct.pack('>I', len(data))[1:] + data


utf16le = b'\x01\xff\xfeA\0B\0\0\0'
utf16be = b'\x01\xfe\xff\0A\0B\0\0'
# ID3 tags
write('id3', 'empty.bin', b'')
write('id3', 'short.bin', b'ID3\x03\0\0\0\0')
write('id3', 'v22.bin', id3v2(2, [frame_v2(b'TT2', b'\0Old title'), frame_v2(b'TP1', utf16le),
                                  frame_v2(b'COM', b'\0engdesc\0Text'), frame_v2(b'TRK', b'\x003/12')]))
write('id3', 'v23_utf16.bin', id3v2(3, [frame_v3(b'TIT2', utf16le), frame_v3(b'TPE1', utf16be),
                                        frame_v3(b'COMM', b'\x01eng\xff\xfeA\0\0\0\xff\xfeB\0'),
                                        frame_v3(b'WXXX', b'\x01\xff\xfed\0\0\0http://x')]))
write('id3', 'v24_utf8.bin', id3v2(4, [frame_v4(b'TIT2', b'\x03T\xc3\xaftle'), frame_v4(b'TDRC', b'\x002003-01-02'),
                                       frame_v4(b'TCON', b'\x00(17)Rock')]))
write('id3', 'v24_ext.bin', id3v2(4, [syncsafe(6) + b'\x01\0', frame_v4(b'TIT2', b'\0Title')], flags=0x40))
write('id3', 'v23_ext.bin', id3v2(3, [struct.pack('>I', 6) + b'\0' * 6, frame_v3(b'TIT2', b'\0Title')], flags=0x40))
write('id3', 'footer.bin', id3v2(4, [frame_v4(b'TIT2', b'\0T')], flags=0x10) + b'3DI\x04\0\x10\0\0\0\0')
write('id3', 'long_frame.bin', id3v2(3, [frame_v3(b'TIT2', b'\0' + b'x' * 700), frame_v3(b'TPE1', b'\0Band')]))
write('id3', 'huge_frame.bin', id3v2(3, [b'TIT2\x7f\xff\xff\xff\0\0\0abc']))
write('id3', 'huge_tag.bin', b'ID3\x04\0\0\x7f\x7f\x7f\x7f' + b'TIT2' + b'\0' * 20)
write('id3', 'compressed.bin', id3v2(3, [frame_v3(b'TIT2', b'\0Zip', b'\0\x80')]))
write('id3', 'v1_only.bin', b'TAG' + b'T' * 30 + b'A' * 30 + b'L' * 30 + b'1999' + b'C' * 28 + b'\0\x05\x11')
write('id3', 'v1_blank.bin', b'TAG' + b' ' * 124 + b'\xff')

# MPEG frames
hdr = b'\xff\xfb\x90\x64'  # MPEG-1 layer III 128 kbit/s 44100 Hz joint stereo
frame = hdr + b'\0' * 413
write('mpeg', 'lone_header.mp3', b'\0' * 200 + hdr + b'\x11' * 600)
write('mpeg', 'garbage_then_frames.mp3', bytes(range(256)) * 4 + frame * 8 + b'\0' * 128)
xing = hdr + b'\0' * 32 + b'Xing' + struct.pack('>III', 15, 100, 41700) + bytes(range(100)) + b'\0\0\0\x39LAME3.99r'
write('mpeg', 'xing.mp3', (xing + b'\0' * (417 - len(xing))) + frame * 6)
xing_frames_only = hdr + b'\0' * 32 + b'Xing' + struct.pack('>II', 1, 100)
write('mpeg', 'xing_flags.mp3', (xing_frames_only + b'\0' * (417 - len(xing_frames_only))) + frame * 6)
vbri = hdr + b'\0' * 32 + b'VBRI' + struct.pack('>HHHII', 1, 0, 50, 41700, 100) + b'\0' * 40
write('mpeg', 'vbri.mp3', (vbri + b'\0' * (417 - len(vbri))) + frame * 6)
write('mpeg', 'xing_at_end.mp3', b'\0' * 1700 + hdr + b'\0' * 32 + b'Xin')
write('mpeg', 'tiny.mp3', hdr * 40)
write('mpeg', 'lame_tail.mp3', frame * 12 + b'LAME3.97' + b'\0' * 300 + b'TAG' + b'\0' * 125)
long_frame = b'\xff\xe5\x10\x00'  # MPEG-2.5 layer II 8 kbit/s at 11025 Hz
write('mpeg', 'long_frames.mp3', (long_frame + b'\0' * 400) * 10)
frame160 = b'\xff\xfb\xa0\x64' + b'\0' * 518  # the same at 160 kbit/s
write('mpeg', 'junk_then_frames.mp3', b'\x11' * 2000 + (frame * 3 + frame160 * 3) * 3 + b'\x11' * 300 + frame * 4)

# WAV
def wav(chunks, riff_size=None):
    body = b'WAVE' + b''.join(chunks)
    return b'RIFF' + struct.pack('<I', riff_size if riff_size is not None else len(body)) + body


def chunk(cid, data, size=None):
    pad = b'\0' if len(data) % 2 else b''
    return cid + struct.pack('<I', size if size is not None else len(data)) + data + pad


fmt = struct.pack('<HHIIHH', 1, 2, 44100, 176400, 4, 16)
write('wav', 'plain.wav', wav([chunk(b'fmt ', fmt), chunk(b'data', b'\0' * 400)]))
write('wav', 'list_first.wav', wav([chunk(b'fmt ', fmt), chunk(b'LIST', b'INFOINAM\x05\0\0\0Song\0'),
                                    chunk(b'data', b'\0' * 400)]))
write('wav', 'odd_chunk.wav', wav([chunk(b'fmt ', fmt), chunk(b'junk', b'abc'), chunk(b'data', b'\0' * 40)]))
write('wav', 'data_too_long.wav', wav([chunk(b'fmt ', fmt), chunk(b'data', b'\0' * 40, size=0xFFFFFFF0)]))
write('wav', 'data_unknown.wav', wav([chunk(b'fmt ', fmt), chunk(b'data', b'\0' * 40, size=0xFFFFFFFF)]))
write('wav', 'short_fmt.wav', wav([chunk(b'fmt ', fmt[:10]), chunk(b'data', b'\0' * 40)]))
adpcm = struct.pack('<HHIIHHHH', 2, 1, 22050, 11155, 512, 4, 2, 1012)
write('wav', 'adpcm_fact.wav', wav([chunk(b'fmt ', adpcm), chunk(b'fact', struct.pack('<I', 22050)),
                                    chunk(b'data', b'\0' * 64)]))
write('wav', 'huge_chunk.wav', wav([chunk(b'fmt ', fmt), chunk(b'big ', b'', size=0xFFFFFFFE), chunk(b'data', b'')]))
write('wav', 'header_only.wav', wav([chunk(b'fmt ', fmt)], riff_size=441036)[:36])
write('wav', 'no_data.wav', wav([chunk(b'fmt ', fmt)]))

# Ogg pages
def page(body_segments, header_type=0, granule=0, seq=0, packet_ends=True):
    lacing = b''
    body = b''
    for seg in body_segments:
        n = len(seg)
        while n >= 255:
            lacing += b'\xff'
            n -= 255
        if packet_ends or n:
            lacing += bytes([n])
        body += seg
    return (b'OggS\0' + bytes([header_type]) + struct.pack('<qIII', granule, 1, seq, 0) + bytes([len(lacing)])
            + lacing + body)


ident = b'\x01vorbis' + struct.pack('<IBIiii', 0, 2, 44100, 0, 128000, 0) + b'\xb8\x01'


def comments(entries, count=None):
    out = b'\x03vorbis' + struct.pack('<I', 6) + b'vendor'
    out += struct.pack('<I', count if count is not None else len(entries))
    for e in entries:
        out += struct.pack('<I', len(e)) + e
    return out + b'\x01'


first = page([ident], header_type=2)
write('ogg', 'minimal.ogg', first + page([comments([b'TITLE=T', b'artist=X', b'Artist=Y'])], seq=1)
      + page([b'\0' * 300], granule=441000, seq=2, header_type=4))
write('ogg', 'long_comment.ogg', first + page([comments([b'COMMENT=' + b'c' * 400, b'ALBUM=A'])], seq=1)
      + page([b'\0' * 100], granule=4410, seq=2))
write('ogg', 'huge_count.ogg', first + page([comments([b'TITLE=T'], count=0xFFFFFFFF)], seq=1))
write('ogg', 'huge_length.ogg', first + page([b'\x03vorbis' + struct.pack('<I', 0xFFFFFFF0) + b'vendor'], seq=1))
write('ogg', 'bad_utf8.ogg', first + page([comments([b'TITLE=ab\xc3(cd', b'GENRE=\xe2\x82\xac'])], seq=1))
ident96 = b'\x01vorbis' + struct.pack('<IBIiii', 0, 2, 96000, 0, 0, 0) + b'\xb8\x01'
write('ogg', 'rate96k_no_nominal.ogg', page([ident96], header_type=2) + page([comments([])], seq=1)
      + page([b'\0' * 50], granule=96000, seq=2))
big = comments([b'TITLE=Split', b'METADATA_BLOCK_PICTURE=' + b'p' * 70000, b'ARTIST=After'])
write('ogg', 'spanning_comment.ogg', first + page([big[:65025]], seq=1, packet_ends=False) + page([big[65025:]], header_type=1, seq=2)
)
write('ogg', 'three_channels.ogg', page([ident.replace(b'\x02\x44', b'\x03\x44', 1)], header_type=2))
write('ogg', 'truncated.ogg', first[:20])
write('ogg', 'no_vorbis.ogg', page([b'OpusHead' + b'\0' * 11], header_type=2))

# WMA (ASF) header objects
def guid(text):
    return uuid.UUID(text).bytes_le


def obj(g, body):
    return guid(g) + struct.pack('<Q', 24 + len(body)) + body


HEADER = '75B22630-668E-11CF-A6D9-00AA0062CE6C'
FILEPROPS = '8CABDCA1-A947-11CF-8EE4-00C00C205365'
STREAM = 'B7DC0791-A9B7-11CF-8EE6-00C00C205365'
CONTENT = '75B22633-668E-11CF-A6D9-00AA0062CE6C'
EXTENDED = 'D2D0A440-E307-11D2-97F0-00A0C95EA850'


def header(objects, count=None, size=None):
    body = b''.join(objects)
    n = count if count is not None else len(objects)
    return guid(HEADER) + struct.pack('<QIH', size if size is not None else 30 + len(body), n, 0x0201) + body


fileprops = obj(FILEPROPS, b'\0' * 76 + struct.pack('<I', 128000))
stream = obj(STREAM, b'\0' * 54 + struct.pack('<HHII', 0x161, 2, 44100, 16000) + b'\0' * 8)


def ws(text):
    return (text + '\0').encode('utf-16-le')


content = obj(CONTENT, struct.pack('<HHHHH', len(ws('T')), len(ws('A')), 0, len(ws('C')), 0) + ws('T') + ws('A') + ws('C'))


def descriptor(name, vtype, value):
    return struct.pack('<H', len(ws(name))) + ws(name) + struct.pack('<HH', vtype, len(value)) + value


extended = obj(EXTENDED, struct.pack('<H', 2) + descriptor('WM/TrackNumber', 3, struct.pack('<I', 7))
               + descriptor('WM/AlbumTitle', 0, ws('Album')))
write('wma', 'minimal.wma', header([fileprops, stream, content, extended]) + b'\0' * 64)
write('wma', 'zero_size_object.wma', header([guid(CONTENT) + struct.pack('<Q', 0)], count=0xFFFFFFFF))
write('wma', 'huge_count.wma', header([fileprops], count=0xFFFFFFFF))
write('wma', 'huge_strings.wma', header([obj(CONTENT, struct.pack('<HHHHH', 0xFFFF, 0xFFFF, 0, 0, 0) + ws('x'))]))
write('wma', 'bad_descriptor.wma', header([obj(EXTENDED, struct.pack('<H', 0xFFFF) + descriptor('WM/Year', 0, ws('1999'))
                                               + b'\xff\xff')]))
write('wma', 'max_rate.wma', header([obj(FILEPROPS, b'\0' * 76 + struct.pack('<I', 320000)), stream]))
write('wma', 'truncated.wma', header([fileprops, stream])[:90])
# Data packets of 400 bytes after a header that claims 5 s: error correction data, two payloads of stream 1 each, the
# last one cut at the end of the file.
DATA = '75B22636-668E-11CF-A6D9-00AA0062CE6C'
packet_props = obj(FILEPROPS, b'\0' * 32 + struct.pack('<QQQQIIII', 3, 81000000, 0, 3100, 2, 400, 400, 128000))
stream1 = obj(STREAM, b'\0' * 48 + struct.pack('<H', 1) + b'\0' * 4 + struct.pack('<HHII', 0x161, 2, 44100, 16000)
              + b'\0' * 8)


def packet(number):
    payloads = b''
    for i in range(2):
        presentation = 3100 + 46 * (2 * number + i)
        payloads += struct.pack('<BBIB', 0x81, 2 * number + i, 0, 8) + struct.pack('<II', 150, presentation)
        payloads += struct.pack('<H', 150) + b'\x11' * 150
    body = b'\x82\0\0' + b'\x09\x5d' + struct.pack('<BIHB', 0, 46 * 2 * number, 92, 0x82) + payloads
    return body + b'\0' * (400 - len(body))


data = guid(DATA) + struct.pack('<Q', 50 + 3 * 400) + b'\0' * 16 + struct.pack('<Q', 3) + b'\x01\x01'
write('wma', 'packets.wma', header([packet_props, stream1]) + data + packet(0) + packet(1) + packet(2)[:300])


# Combinations tree files ("combinations.dat"): a value stream of node records
def value_int(n):
    if -128 <= n <= 127:
        return b'\x02' + struct.pack('<b', n)
    if -32768 <= n <= 32767:
        return b'\x03' + struct.pack('<h', n)
    return b'\x04' + struct.pack('<i', n)


def value_str(text):
    raw = text.encode('utf-8')
    if raw != text.encode('latin-1', 'ignore') or any(b >= 0x80 for b in raw):
        return b'\x14' + struct.pack('<I', len(raw)) + raw
    if len(raw) <= 255:
        return b'\x06' + bytes([len(raw)]) + raw
    return b'\x0c' + struct.pack('<I', len(raw)) + raw


def node(depth, name, kind, seconds=0, expanded=False, text=None):
    return (value_int(depth) + value_str(text if text is not None else name) + value_int(kind)
            + (b'\x09' if expanded else b'\x08') + value_str(name) + value_int(kind) + value_int(kind)
            + value_int(seconds))


def tree(*nodes):
    return b'\x01' + b''.join(nodes) + b'\x00'


root = node(0, 'COMBINACIONES', 0, expanded=True)
station = tree(root, node(1, 'Rock', 1), node(2, '/music/a.mp3', 2, 100), node(2, '/music/canci\u00f3n.mp3', 2, 200),
               node(1, 'Jazz', 1), node(2, '/music/' + 'x' * 300 + '.mp3', 2, 70000))
write('combinations', 'root_only.dat', tree(root))
write('combinations', 'station.dat', station)
write('combinations', 'truncated.dat', station[:len(station) // 2])
write('combinations', 'depth_jumps.dat', tree(node(5, 'a', 0), node(3, 'b', 1), node(9, 'c', 2), node(-7, 'd', 0)))
write('combinations', 'deep_chain.dat', tree(*[node(d, 'n', 1) for d in range(80)]))
wide = 'a\u00f1\u20ac'.encode('utf-16-le')
write('combinations', 'wide_and_high_bytes.dat',
      tree(value_int(0) + b'\x12' + struct.pack('<I', 3) + wide + value_int(0) + b'\x09' + b'\x06\x03c\xf3n'
           + value_int(0) * 3))
write('combinations', 'absurd_length.dat', b'\x01' + value_int(0) + b'\x0c' + struct.pack('<I', 0x7FFFFFFF) + b'abc')
write('combinations', 'wrong_type.dat', b'\x01' + value_str('depth') + b'\x00')
write('combinations', 'bracket_and_break.dat', tree(root, node(1, 'Rock ] [LABEL x', 1), node(2, '/m/a\r\nb.mp3', 2, 1)))
