// The trend export "overalltrend.csv": the date of the last read, a header naming the four
// charts' channels, and one line per stored sample. 7-bit ASCII, CR LF, locale-free numbers.
#pragma once

#include <kmx/systemtime.h>

#include <array>
#include <filesystem>
#include <string>

#include "core/measurement_csv.h"
#include "core/trend_buffers.h"

namespace kmx::app {

struct TrendSelection {
  int channel = 0;  // index into the channel table of the unit system
  int axis = 0;     // 0 X, 1 Y, 2 Z
};

// The column header of one chart, with its trailing comma.
std::string TrendColumnHeader(const TrendSelection& selection, int unitSystem);
// "hh:mm:ss.cc" of a sample time (hundredths cut from the millisecond).
std::string TrendTimeText(double oleDate);
// The whole file's text.
std::string TrendCsvText(const TrendBuffers& buffers, const std::array<TrendSelection, 4>& charts,
                         int unitSystem, const SYSTEMTIME& lastRead);
// Appends ".csv" unless the path already ends so (any case).
std::filesystem::path WithCsvExtension(const std::filesystem::path& chosen);

CsvResult WriteTrendCsv(const std::filesystem::path& file, const TrendBuffers& buffers,
                        const std::array<TrendSelection, 4>& charts, int unitSystem,
                        const SYSTEMTIME& lastRead);

// "Export overall data success!" or the open or write failure (error icon).
UserMessage TrendCsvResultMessage(CsvResult result);

}  // namespace kmx::app
