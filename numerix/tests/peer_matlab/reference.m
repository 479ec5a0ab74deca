% Reference values from Octave and its signal package for octave_reference_test.cpp, which runs
% this script with octave-cli and reads its standard output: one record per line,
% "name count re1 im1 re2 im2 ...". Inputs that the test needs are written as records too.
pkg load signal

function put(name, v)
  v = v(:).';
  printf('%s %d', name, numel(v));
  printf(' %.17g %.17g', [real(v); imag(v)]);
  printf('\n');
end

% Butterworth designs at fs = 1000 Hz: corners 100 Hz (Wn 0.2) and 100 ... 250 Hz (Wn 0.2 0.5).
for n = 1:8
  [b, a] = butter(n, 0.2);            put(sprintf('butter_low_%d_b', n), b);  put(sprintf('butter_low_%d_a', n), a);
  [b, a] = butter(n, 0.2, 'high');    put(sprintf('butter_high_%d_b', n), b); put(sprintf('butter_high_%d_a', n), a);
  [b, a] = butter(n, [0.2 0.5]);      put(sprintf('butter_bandpass_%d_b', n), b); put(sprintf('butter_bandpass_%d_a', n), a);
  [b, a] = butter(n, [0.2 0.5], 'stop'); put(sprintf('butter_stop_%d_b', n), b); put(sprintf('butter_stop_%d_a', n), a);
  % IIRCoeff band-pass: a high-pass at the lower corner cascaded with a low-pass at the upper one.
  [bh, ah] = butter(n, 0.2, 'high'); [bl, al] = butter(n, 0.5);
  put(sprintf('cascade_bandpass_%d_b', n), conv(bh, bl)); put(sprintf('cascade_bandpass_%d_a', n), conv(ah, al));
  % Chebyshev type I, 1 dB ripple, pass-band edge 150 Hz (Wp 0.3).
  [b, a] = cheby1(n, 1, 0.3);         put(sprintf('cheby1_low_%d_b', n), b);  put(sprintf('cheby1_low_%d_a', n), a);
  [b, a] = cheby1(n, 1, 0.3, 'high'); put(sprintf('cheby1_high_%d_b', n), b); put(sprintf('cheby1_high_%d_a', n), a);
end
[b, a] = cheby1(5, 3, 0.1);           put('cheby1_low_5_ripple3_b', b); put('cheby1_low_5_ripple3_a', a);

% Analog Butterworth low-pass with the corner at 1 rad/s (the integrators' prototype).
for n = 1:4
  [b, a] = butter(n, 1, 's');         put(sprintf('butter_analog_%d_b', n), b); put(sprintf('butter_analog_%d_a', n), a);
end

% Window-method FIR designs (fs = 1000 Hz): name, order, corners, type, window.
put('fir1_low_hamming', fir1(30, 0.2, hamming(31)));
put('fir1_high_hann', fir1(30, 0.3, 'high', hann(31)));
put('fir1_bandpass_blackman', fir1(40, [0.2 0.5], blackman(41)));
put('fir1_stop_bartlett', fir1(40, [0.2 0.5], 'stop', bartlett(41)));
put('fir1_low_rectangle', fir1(20, 0.25, boxcar(21)));

% Impulse invariance of strictly proper analog filters.
cases = {{1, [1 1], 1}, {1, [1 sqrt(2) 1], 1000}, {1, [1 2 1], 2}, {1, [1 2 2 1], 10}, {[2 1], [1 3 2], 4}};
for k = 1:numel(cases)
  c = cases{k};
  [bz, az] = impinvar(c{1}, c{2}, c{3});
  put(sprintf('impinvar_%d_in_b', k), c{1}); put(sprintf('impinvar_%d_in_a', k), c{2});
  put(sprintf('impinvar_%d_fs', k), c{3});
  put(sprintf('impinvar_%d_b', k), bz); put(sprintf('impinvar_%d_a', k), az);
end

% Direct-form filtering of a known sequence by an order-6 low-pass.
x = sin(2 * pi * 0.05 * (0:199)) + 0.5 * cos(2 * pi * 0.3 * (0:199));
[b, a] = butter(6, 0.25);
put('filter_x', x); put('filter_b', b); put('filter_a', a); put('filter_y', filter(b, a, x));

% Bilinear transformation (Octave takes the sampling period T = 1 / fs).
[zb, za] = bilinear(1, [1 1], 1 / 2);         put('bilinear_1_b', zb); put('bilinear_1_a', za);
[zb, za] = bilinear([1 2], [1 3 3 1], 1 / 8); put('bilinear_2_b', zb); put('bilinear_2_a', za);

% The frequency-weighting filters: the analog A, B, C and D weightings (corner frequencies in Hz,
% gains as 1 kHz offsets in dB) taken to 48 kHz and 8 kHz by Octave's bilinear transformation.
w1 = 2 * pi * 20.598997; w2 = 2 * pi * 107.65265; w3 = 2 * pi * 737.86223; w4 = 2 * pi * 12194.217;
wB = 2 * pi * 158.5;
pair1 = conv([1 w1], [1 w1]); pair4 = conv([1 w4], [1 w4]);
weightings = {
  'A', 10^(1.9997 / 20) * w4^2 * [1 0 0 0 0], conv(conv(pair4, pair1), conv([1 w3], [1 w2]));
  'B', 10^(0.17 / 20) * w4^2 * [1 0 0 0], conv(conv(pair1, pair4), [1 wB]);
  'C', 10^(0.0619 / 20) * w4^2 * [1 0 0], conv(pair4, pair1);
  'D', 91104.32 * [1 6532 4.0975e7 0], conv(conv([1 1776.3], [1 7288.5]), [1 21514 3.8836e8])};
for k = 1:rows(weightings)
  for fs = [48000 8000]
    [zb, za] = bilinear(weightings{k, 2}, weightings{k, 3}, 1 / fs);
    name = sprintf('weighting_%s_%d', weightings{k, 1}, fs);
    put([name '_b'], zb); put([name '_a'], za);
  end
end

% Analog responses at w = 0.1, 1 and 3 rad/s, for the state-space forms.
w = [0.1 1 3];
put('freqs_w', w);
put('freqs_1', freqs([2 3 4], [2 2 6], w));
put('freqs_2', freqs(1, [1 3 3 1], w));
[z, p, k] = buttap(5);
put('buttap_5_p', p); put('freqs_buttap_5', freqs(k * poly(z), poly(p), w));

% Polynomial helpers.
put('roots_1', roots([1 -6 11 -6]));
put('roots_2', roots([1 0 0 0 1]));
put('roots_3', roots([2 1 0 3 0 0]));
put('poly_1', poly([1 2 3]));
put('poly_2', poly([1+2i 1-2i -3]));
put('conv_1', conv([1+1i 2 -3], [3 -1i]));
put('cplxpair_in', [-1, -0.5+0.5i, 2, 1-3i, -0.5-0.5i, 1+3i]);
put('cplxpair_out', cplxpair([-1, -0.5+0.5i, 2, 1-3i, -0.5-0.5i, 1+3i]));

% The octave analyser's levels, computed Octave's way: third-octave bands -17 ... 10 (20 Hz ...
% 10 kHz) at 25.6 kHz, one second of tones at every band's centre and upper edge, the linear
% detector (the RMS of the whole second). Each band is a Butterworth band-pass of the given order
% (butter in zero-pole form, run as second-order sections by sosfilt) with its corners placed so
% that neighbouring bands cross at their edges; before bands -2, -8 and -14 the signal is
% low-passed by fir1 (100 Hann-windowed taps, a quarter of the Nyquist frequency) and decimated
% by 4.
fs = 25600;
k = 0:fs - 1;
bands = -17:10;
fm = 1000 * 2 .^ (bands / 3);
x = zeros(1, fs);
for i = 1:numel(bands)
  x += sin(2 * pi * fm(i) * k / fs + bands(i)) + 0.5 * sin(2 * pi * fm(i) * 2^(1/6) * k / fs + 2 * bands(i));
end
decimator = fir1(99, 0.25, hann(100));
for order = [1 3 8 12]
  levels = zeros(1, numel(bands));
  y = x;
  rate = fs;
  for i = numel(bands):-1:1
    if any(bands(i) == [-2 -8 -14])
      y = filter(decimator, 1, y)(1:4:end);
      rate /= 4;
    end
    theta = pi / 2 / order;
    q = theta / sin(theta) * fm(i) / (fm(i) * 2^(1/6) - fm(i) * 2^(-1/6));
    alpha = (1 + sqrt(1 + 4 * q^2)) / (2 * q);
    [z, p, g] = butter(order, [fm(i) / alpha, fm(i) * alpha] / (rate / 2));
    p = cplxpair(p);
    sos = zeros(order, 6);
    for s = 1:order
      sos(s, :) = [1 0 -1 real(poly(p(2 * s - 1:2 * s)))];
    end
    sos(1, 1:3) *= g;
    levels(i) = sqrt(mean(sosfilt(sos, y) .^ 2));
  end
  put(sprintf('analyser_thirds_%d', order), levels);
end
