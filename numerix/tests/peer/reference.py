"""Reference values from NumPy for the numerix peer test.

Prints one line per case: its name, then the values (complex values as real and imaginary pairs).
"""
import numpy as np


def emit(name, values):
    values = np.asarray(values).ravel()
    if np.iscomplexobj(values):
        values = np.column_stack([values.real, values.imag]).ravel()
    print(name + "".join(" %.17g" % v for v in values))


def real_signal(n):
    k = np.arange(n, dtype=float)
    return np.sin(0.1 * k**2 + 0.3) + 0.25 * np.mod(k, 7)


def complex_signal(n):
    k = np.arange(n, dtype=float)
    return (np.cos(0.7 * k) + 0.1 * np.mod(k, 5)) + 1j * np.sin(0.05 * k**2)


for n in (3, 4, 5, 8, 33, 64):
    emit("hamming_%d" % n, np.hamming(n))
    emit("hann_%d" % n, np.hanning(n))
    emit("triangle_%d" % n, np.bartlett(n))
    emit("blackman_%d" % n, np.blackman(n))
    emit("kaiser_%d" % n, np.kaiser(n, 3))

for n in (7, 8, 12, 64, 1000, 1024):
    x = real_signal(n)
    emit("rfft_%d" % n, np.fft.rfft(x))
    emit("irfft_%d" % n, np.fft.irfft(np.fft.rfft(x) * (1 + 0.5j), n))
    z = complex_signal(n)
    emit("fft_%d" % n, np.fft.fft(z))
    emit("ifft_%d" % n, np.fft.ifft(z))
