// The measurement view's three CSV exports ("waveform.csv", "fft.csv", "overall.csv") as functions
// of their data. Lines end in CR LF; numbers are written locale-free.
#pragma once

#include <kmx/systemtime.h>

#include <array>
#include <filesystem>
#include <span>
#include <string>
#include <vector>

#include "core/message.h"

namespace kmx::app {

enum class CsvKind { Waveform, Fft, Overall };

// Success only when every byte is written and the file closed.
enum class CsvResult { Ok, OpenFailed, WriteFailed };

// The box that reports a result: success (information), open or write failure (error).
UserMessage CsvResultMessage(CsvKind kind, CsvResult result);

// "%g" with six significant digits, in the C locale.
std::string CsvNumber(double value);

// A waveform (step = dt, unit "g") or a spectrum (step = df, unit of the FFT type): a date and time
// line, the column captions and one line per value index i with i x step in single precision.
CsvResult WriteSamplesCsv(const std::filesystem::path& file, CsvKind kind,
                          const SYSTEMTIME& measured, float step, const std::wstring& unit,
                          std::span<const double> x, std::span<const double> y,
                          std::span<const double> z);

// The overall grid: a header with the last overall time and the temperature field's text, then
// every grid row as its ten cell texts, each followed by ", ".
CsvResult WriteOverallCsv(const std::filesystem::path& file, const SYSTEMTIME& lastRead,
                          const std::wstring& temperature, int unitSystem,
                          const std::vector<std::array<std::wstring, 10>>& rows);

}  // namespace kmx::app
