#!/usr/bin/env python3
"""Reference pictures of the DV segment fixtures (run by make_reference.sh).

For every macroblock of the 48 kept segments of a stream, writes to
<name>.ref one kind byte and the packed Y Cb Y Cr bytes that FFmpeg's planar
decode of the stream gives at that macroblock, packed by the library's
full-size rules (4:1:1 odd pairs floor((a + b) / 2) and the last pair
repeated, the edge macroblock per half; 4:2:0 output row r from chroma row
2 floor(r / 4) + (r mod 2); 4:2:2 and DV100 chroma sample p to pair p).
Kinds: 0 4:1:1 32x8, 1 4:1:1 edge 16x16, 2 4:2:0 16x16, 3 4:2:2 16x8,
4 DV100 two 16x8 halves (first, then second), 5 no macroblock (a DV100 slot
outside the picture; no bytes follow).

Macroblock positions come from a probe stream encoded by the same encoder:
a three-picture stream whose 8x8 luma blocks are flat with values coding
the block column and row, read back from the DC of each block.
"""
import json, math, os, subprocess, sys

tmp = sys.argv[1]
PROFILES = [  # name, width, height, pix_fmt, rate, dv100, libdv applies
    ('ntsc411_ildct', 720, 480, 'yuv411p', '30000/1001', False, True),
    ('pal420_ildct', 720, 576, 'yuv420p', '25', False, True),
    ('pal411', 720, 576, 'yuv411p', '25', False, False),
    ('pal422_50', 720, 576, 'yuv422p', '25', False, False),
]


def chroma_size(w, h, fmt):
    return {'yuv411p': (w // 4, h), 'yuv420p': (w // 2, h // 2), 'yuv422p': (w // 2, h)}[fmt]


def segments(data):
    out = []
    for s in range(len(data) // 12000):
        for a in range(9):
            for j in range(3):
                out.append((s, a, j, (150 * s + 6 + 16 * a + 1 + 5 * j) * 80))
    return out


def probe(w, h, fmt, rate, dv100):
    cw, ch = chroma_size(w, h, fmt)
    raw = bytearray()
    for f in range(3):
        y = bytearray(w * h)
        for yy in range(h):
            by = yy // 8
            row = bytearray()
            for bx in range(w // 8):
                v = [20 + 2 * (bx % 90), 20 + 2 * (by % 90), 20 + 2 * (bx // 90 + 2 * (by // 90))][f]
                row += bytes([v]) * 8
            y[yy * w:(yy + 1) * w] = row
        raw += y + bytes([128]) * (2 * cw * ch)
    open(f'{tmp}/probe.yuv', 'wb').write(raw)
    subprocess.run(['ffmpeg', '-v', 'error', '-y', '-f', 'rawvideo', '-pix_fmt', fmt, '-s', f'{w}x{h}', '-r', rate,
                    '-i', f'{tmp}/probe.yuv', '-c:v', 'dvvideo', '-f', 'rawvideo', f'{tmp}/probe.dv'], check=True)
    d = open(f'{tmp}/probe.dv', 'rb').read()
    frame = len(d) // 3
    offs = [4, 14, 24, 34] if dv100 else [4, 18, 32, 46]

    def code(at, m, b):
        o = at + 80 * m + offs[b]
        v = ((d[o] << 8) | d[o + 1]) >> 7
        v = v - 512 if v >= 256 else v
        return round((v / 2 + 128 - 20) / 2)

    pos = {}
    for s, a, j, at in segments(d[:frame]):
        for m in range(5):
            c = [[code(f * frame + at, m, b) for b in range(4)] for f in range(3)]
            pos[(s, a, j, m)] = [(c[0][b] + 90 * (c[2][b] % 2), c[1][b] + 90 * (c[2][b] // 2)) for b in range(4)]
    return pos, frame


def planes(path, w, h, fmt, frames):
    d = open(path, 'rb').read()
    cw, ch = chroma_size(w, h, fmt)
    size = w * h + 2 * cw * ch
    out = []
    for f in range(frames):
        b = d[f * size:(f + 1) * size]
        out.append((b[:w * h], b[w * h:w * h + cw * ch], b[w * h + cw * ch:]))
    return out, cw


def pack(Y, U, V, w, cw, x0, y0, kind):
    """Packed bytes of one macroblock (or DV100 half) at luma (x0, y0)."""
    out = bytearray()
    if kind in (0, 1):  # 32x8, or the 16x16 edge macroblock whose halves interpolate their own four samples
        pairs, rows = (16, 8) if kind == 0 else (8, 16)
        last = pairs // 2 - 1
        for r in range(rows):
            row = (y0 + r) * cw + x0 // 4
            for p in range(pairs):
                k = p // 2
                def c(P):
                    return P[row + k] if p % 2 == 0 or k == last else (P[row + k] + P[row + k + 1]) >> 1
                out += bytes([Y[(y0 + r) * w + x0 + 2 * p], c(U), Y[(y0 + r) * w + x0 + 2 * p + 1], c(V)])
    elif kind == 2:  # 16x16 4:2:0
        for r in range(16):
            cr = y0 // 2 + 2 * (r // 4) + r % 2
            for p in range(8):
                i = cr * cw + x0 // 2 + p
                out += bytes([Y[(y0 + r) * w + x0 + 2 * p], U[i], Y[(y0 + r) * w + x0 + 2 * p + 1], V[i]])
    else:  # 16x8 4:2:2
        for r in range(8):
            for p in range(8):
                i = (y0 + r) * cw + x0 // 2 + p
                out += bytes([Y[(y0 + r) * w + x0 + 2 * p], U[i], Y[(y0 + r) * w + x0 + 2 * p + 1], V[i]])
    return out


def kind_of(fmt, dv100, bl, w, h):
    if dv100:
        inside = all(0 <= 8 * x and 8 * x + 8 <= w and 0 <= 8 * y and 8 * y + 8 <= h for x, y in bl)
        return 4 if inside and bl[1] == (bl[0][0] + 1, bl[0][1]) and bl[3] == (bl[2][0] + 1, bl[2][1]) else 5
    if fmt == 'yuv411p':
        assert bl[1] == (bl[0][0] + 1, bl[0][1])
        return 0 if bl[1] == (bl[0][0] + 1, bl[0][1]) and bl[2] == (bl[0][0] + 2, bl[0][1]) else 1
    return 2 if fmt == 'yuv420p' else 3


def psnr(a, b):
    se = sum((x - y) ** 2 for x, y in zip(a, b))
    return (float('inf') if se == 0 else 10 * math.log10(255 * 255 * len(a) / se)), max(abs(x - y) for x, y in zip(a, b))


figures = []
for name, w, h, fmt, rate, dv100, use_libdv in PROFILES:
    stream = f'{tmp}/streams/{name}.dv'
    data = open(stream, 'rb').read()
    pos, frame = probe(w, h, fmt, rate, dv100)
    frames = len(data) // frame
    subprocess.run(['ffmpeg', '-v', 'error', '-y', '-cpuflags', '0', '-flags', '+bitexact', '-idct', 'simple',
                    '-i', stream, '-f', 'rawvideo', '-pix_fmt', fmt, f'{tmp}/{name}.yuv'], check=True)
    pics, cw = planes(f'{tmp}/{name}.yuv', w, h, fmt, frames)
    libdv = None
    if use_libdv:
        subprocess.run([f'{tmp}/libdv_decode', stream, f'{tmp}/{name}.yuyv'], check=True)
        libdv = open(f'{tmp}/{name}.yuyv', 'rb').read()
    segs = segments(data)
    keep = [segs[i * len(segs) // 48] for i in range(48)]
    ref = bytearray()
    lumaF, lumaL = [], []
    per_frame = frame // 12000
    for s, a, j, at in keep:
        f, sf = s // per_frame, s % per_frame
        Y, U, V = pics[f]
        for m in range(5):
            bl = pos[(sf, a, j, m)]
            kind = kind_of(fmt, dv100, bl, w, h)
            ref.append(kind)
            if kind == 5:
                continue
            if kind == 4:
                for half in (0, 2):
                    ref += pack(Y, U, V, w, cw, 8 * bl[half][0], 8 * bl[half][1], 3)
            else:
                x0, y0 = 8 * bl[0][0], 8 * bl[0][1]
                ref += pack(Y, U, V, w, cw, x0, y0, kind)
                if libdv is not None:
                    mw, mh = (32, 8) if kind == 0 else (16, 16)
                    for r in range(mh):
                        for x in range(mw):
                            lumaF.append(Y[(y0 + r) * w + x0 + x])
                            lumaL.append(libdv[f * w * h * 2 + ((y0 + r) * w + x0 + x) * 2])
    open(f'{name}.ref', 'wb').write(ref)
    if libdv is not None:
        p, mx = psnr(lumaF, lumaL)
        figures.append(f'{name} ffmpeg-vs-libdv luma psnr {p:.2f} dB max {mx}')
open('reference_figures.txt', 'w').write('\n'.join(figures) + '\n')
print('\n'.join(figures))
