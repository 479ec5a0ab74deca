% Reference values from Octave and its signal package for the numerix peer test. Prints one line
% per case: its name, then the values (complex values as real and imaginary pairs).
pkg load signal;

function emit(name, v)
  v = v(:).';
  if iscomplex(v)
    v = reshape([real(v); imag(v)], 1, []);
  end
  printf('%s', name);
  printf(' %.17g', v);
  printf('\n');
end

function x = real_signal(n)
  k = (0:n-1).';
  x = sin(0.1 * k.^2 + 0.3) + 0.25 * mod(k, 7);
end

function z = complex_signal(n)
  k = (0:n-1).';
  z = complex(cos(0.7 * k) + 0.1 * mod(k, 5), sin(0.05 * k.^2));
end

for n = [3 4 5 8 33 64]
  emit(sprintf('hamming_%d', n), hamming(n));
  emit(sprintf('hann_%d', n), hann(n));
  emit(sprintf('triangle_%d', n), bartlett(n));
  emit(sprintf('blackman_%d', n), blackman(n));
  emit(sprintf('kaiser_%d', n), kaiser(n, 3));
end

for n = [7 8 12 64 1000 1024]
  x = real_signal(n);
  X = fft(x);
  emit(sprintf('rfft_%d', n), complex(X(1:floor(n/2)+1)));
  z = complex_signal(n);
  emit(sprintf('fft_%d', n), fft(z));
  emit(sprintf('ifft_%d', n), ifft(z));
end

for n = [15 16]
  emit(sprintf('hilbert_%d', n), complex(hilbert(real_signal(n))));
end

fs = 100;
n = 64;
x = real_signal(n);
emit('periodogram_hann_64', periodogram(x, hann(n), n, fs, 'twosided'));
emit('periodogram_rect_64', periodogram(x, ones(n, 1), n, fs, 'twosided'));
emit('rceps_64', rceps(x));
emit('rceps_63', rceps(real_signal(63)));
