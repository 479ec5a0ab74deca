"""Reference for the multirate resampler: up-sample by zero insertion, FIR, down-sample (upfirdn).

Reads a case file: line 1 "up upPhase down downPhase outputs", line 2 the FIR taps, line 3 the
input samples. Writes the expected outputs, one per line, to the output file. The output is scaled
by up, the gain that zero insertion takes away.
"""
import sys

import numpy as np


def main(case_path, out_path):
    with open(case_path) as f:
        up, up_phase, down, down_phase, outputs = (int(v) for v in f.readline().split())
        taps = np.array([float(v) for v in f.readline().split()])
        x = np.array([float(v) for v in f.readline().split()])
    stuffed = np.zeros(len(x) * up)
    stuffed[up_phase::up] = x
    filtered = np.convolve(stuffed, taps * up)[: len(stuffed)]
    y = filtered[down_phase::down][:outputs]
    np.savetxt(out_path, y, fmt="%.17g")


if __name__ == "__main__":
    main(sys.argv[1], sys.argv[2])
