#!/usr/bin/env python3
"""The numpy baseline of run-analysis-bench: peak and RMS of each WAV file, in one process.

Usage: numpy-levels.py RUNS FILE...
Each run reads every file whole and measures it as the program does (integer PCM, RMS over all samples,
dB of full scale 2^(bits-1), silence at 0 dB peak). Times are taken inside, after numpy's import, so that
Python's start-up stays out (run-analysis-bench times it apart). Prints "file NAME peak P rms R" per file,
then "measure numpy runs N min A median B max C bytes D", times in seconds.
"""
import math
import os
import statistics
import struct
import sys
import time

import numpy as np


def samples_of(path, buffer):
    """The samples of the file as a numpy integer array, its bits per sample and its bytes of samples. The
    file is read into the buffer, which grows as needed and is kept, as the program keeps its block."""
    size = os.path.getsize(path)
    if len(buffer) < size:
        buffer.extend(bytearray(size - len(buffer)))
    with open(path, "rb", buffering=0) as f:
        data = memoryview(buffer)[: f.readinto(memoryview(buffer)[:size])]
    position = 12
    channels = block_align = bits = None
    raw = None
    while position + 8 <= len(data):
        chunk_id, size = struct.unpack_from("<4sI", data, position)
        body = position + 8
        if chunk_id == b"fmt ":
            _, channels, _, _, block_align, bits = struct.unpack_from("<HHIIHH", data, body)
        elif chunk_id == b"data":
            raw = data[body : body + size]
        position = body + size + (size & 1)
    width = block_align // channels
    whole = len(raw) // block_align * block_align
    frames = np.frombuffer(raw[:whole], np.uint8)
    if block_align != channels * width:
        frames = frames.reshape(-1, block_align)[:, : channels * width].ravel()
    if width == 1:
        return frames.astype(np.int16) - 128, bits, whole
    if width == 2:
        return frames.view("<i2"), bits, whole
    if width == 4:
        return frames.view("<i4"), bits, whole
    triples = frames.reshape(-1, 3).astype(np.uint32)
    top = (triples[:, 0] << 8) | (triples[:, 1] << 16) | (triples[:, 2] << 24)
    return top.view(np.int32) >> 8, bits, whole


def levels(path, buffer):
    samples, bits, size = samples_of(path, buffer)
    full_scale = 2.0 ** (bits - 1)
    largest = max(int(samples.max()), -int(samples.min())) if samples.size else 0
    ratio = largest / full_scale
    peak = 20 * math.log10(ratio) if 0 < ratio <= 1 else 0.0
    if samples.dtype.itemsize <= 2:
        # Exact in 64-bit integers, and quicker than a conversion to doubles.
        squares = float(np.einsum("i,i->", samples, samples, dtype=np.int64))
    else:
        x = samples.astype(np.float64)
        squares = float(np.dot(x, x))
    rms = 20 * math.log10(math.sqrt(squares / samples.size) / full_scale) if squares > 0 else -math.inf
    return peak, rms, size


def main():
    runs = int(sys.argv[1])
    paths = sorted(sys.argv[2:])
    times = []
    results = []
    buffer = bytearray()
    for _ in range(runs):
        start = time.perf_counter()
        results = [levels(path, buffer) for path in paths]
        times.append(time.perf_counter() - start)
    for path, (peak, rms, _) in zip(paths, results):
        print("file %s peak %.4f rms %.4f" % (os.path.basename(path), peak, rms))
    print(
        "measure numpy runs %d min %.6f median %.6f max %.6f bytes %d"
        % (runs, min(times), statistics.median(times), max(times), sum(r[2] for r in results))
    )


if __name__ == "__main__":
    main()
